#pragma once

#include "detail/SourcePane.h"
#include "detail/SourcePaneHost.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace lumera {

class HubController;
class HubModel;

// Puts the source pane of the current reading tab over the right-hand side of the window
// while the tab's page shows a claim or a file, and answers what the pane asks of the
// application. Made again when the tab changes; gone on every other place.
class HubSourcePaneHost : public QObject, public SourcePaneHost {
    Q_OBJECT
public:
    static constexpr int above = 52;
    static constexpr int below = 12;
    static constexpr int trailing = 12;
    static constexpr double slide = 24;

    HubSourcePaneHost(HubModel& model, HubController& actions, QWidget* root, QWidget* companion);

    SourcePane* pane() const { return pane_; }
    // Lays the pane out again and puts it over the columns.
    void follow();

    QFuture<std::optional<LibraryEntry>> entry(const QUuid& document) override;
    void openSource(const SourceRef& source) override;
    void showInFiles(const QString& path) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReaderSession* current() const;
    void place();
    QRect resting(const ReaderSession& session) const;
    void fitWidth();

    HubModel& model;
    HubController& actions;
    QPointer<QWidget> root;
    QPointer<QWidget> companion;
    QPointer<SourcePane> pane_;
    const void* showing = nullptr;
    bool shown = false;
    QMetaObject::Connection watching;
    QMetaObject::Connection watchingPane;
};

} // namespace lumera
