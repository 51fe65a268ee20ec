#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace lumera {

class HubController;
class HubModel;
class ReadingColumn;
class CompanionColumn;
class KeyIdeasView;
class MarginModel;
class PageFigureStage;
class ReadingTab;

// Puts the current reading tab's views in the hub's columns: the reader column over the
// centre, the reading companion over the companion column and, while the panes fold for
// the page, the key ideas in the folded rail; made again when the tab changes and gone on
// every other place. A figure block the margin opens takes the whole centre column.
class HubReadingViews : public QObject {
    Q_OBJECT
public:
    HubReadingViews(HubModel& model, HubController& actions, QWidget* centre, QWidget* companion,
                    QWidget* rail);
    ~HubReadingViews() override;

    ReadingColumn* reader() const;
    CompanionColumn* companion() const;
    KeyIdeasView* keyIdeas() const;
    QWidget* foldedAidsRail() const { return aidsRail_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void fit();
    void followIdeas();
    void followStage();

    HubModel& model;
    HubController& actions;
    QPointer<QWidget> centre;
    QPointer<QWidget> companionColumn;
    QPointer<QWidget> rail;
    QPointer<ReadingColumn> reader_;
    QPointer<CompanionColumn> companionView_;
    QPointer<KeyIdeasView> ideas_;
    QPointer<QWidget> aidsRail_; // the aids rail alone in the folded column
    QPointer<MarginModel> margin_;
    QPointer<PageFigureStage> stage_;
    // The tab shown, held weakly: a tab opened where a closed one lay is another tab.
    std::weak_ptr<ReadingTab> showing;
    bool showsTab = false;
    QMetaObject::Connection watching; // the shown session's changes
    QMetaObject::Connection staging;  // the shown margin's changes
};

} // namespace lumera
