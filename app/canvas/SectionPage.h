#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class GuideRuler;
class PageSelection;
class SectionReader;

// The page a document is read on: the running head (when the reading column gives one and the
// overview applies), then the section reader, its text column `pageWidth` wide with the 40 pt
// gutter hanging to its left, 36 pt below the top. Tells the page selection where the text
// column sits in the window.
class SectionPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double topPadding = 36;

    SectionPage(ReaderSession* session, PageSelection* page = nullptr, QWidget* parent = nullptr);

    SectionReader* reader() const { return reader_; }
    GuideRuler* ruler() const { return ruler_; }
    // The reading column's running head; shown only while the overview applies.
    void setRunningHead(QWidget* head);
    // Where the text column's top-left corner lies in the window.
    void reportOrigin();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    // The page moves in the window with every widget it lies in, as when the sidebar comes
    // beside it: each of them is watched for moves.
    void watchAncestors();
    bool headShows() const;
    // Hands the ruler the guide's line in the reader's coordinates.
    void refreshGuide();

    QPointer<ReaderSession> session_;
    SectionReader* reader_ = nullptr;
    GuideRuler* ruler_ = nullptr;
    QPointer<QWidget> head_;
};

} // namespace lumera
