/*
 * Shows the current reading session's source pane over the window's root and keeps its width and
 * position right. follow() swaps the pane when the session changes; fitWidth() then stores a width
 * in the session's pane model, and place() reads it back through resting() to show, move or hide
 * the pane. Resizing, showing or hiding the root or the companion repeats those last two steps.
 * The same object also serves the pane's requests for entries, sources and files.
 */
#include "hub/HubSourcePaneHost.h"

#include "Library/LibraryStore.h"
#include "detail/CitedFileReveal.h"
#include "detail/SourcePane.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "style/Motion.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace lumera {

HubSourcePaneHost::HubSourcePaneHost(HubModel& model, HubController& actions, QWidget* root,
                                     QWidget* companion)
    : QObject(root), model(model), actions(actions), root(root), companion(companion) {
    root->installEventFilter(this);
    if (companion) companion->installEventFilter(this);
    // The braced list compiles only while these signals share one type; a signal with other
    // arguments needs a connect of its own.
    for (auto signal :
         {&HubModel::placeChanged, &HubModel::tabsChanged, &HubModel::panesChanged,
          &HubModel::widthChanged, &HubModel::notesShareChanged, &HubModel::screenChanged})
        connect(&model, signal, this, &HubSourcePaneHost::follow);
    follow();
}

// The pointer does not keep the tab alive, so callers ask again each time instead of holding on to
// it.
ReaderSession* HubSourcePaneHost::current() const {
    const auto place = model.place();
    if (!place.isTab()) return nullptr;
    auto tab = model.tab(place.id);
    return tab ? &tab->session() : nullptr;
}

void HubSourcePaneHost::follow() {
    ReaderSession* session = current();
    if (session != showing) {
        showing = session;
        disconnect(watching);
        disconnect(watchingPane);
        // Later, not now: the pane's own "Open in reader" may be what moved the window on.
        if (pane_) {
            pane_->hide();
            pane_->deleteLater();
            // The old pane lives on until the event loop deletes it; cleared here, the pointer
            // cannot lead place() to show it again.
            pane_ = nullptr;
        }
        shown = false;
        if (session && root) {
            pane_ = new SourcePane(*session, this, root);
            pane_->hide();
            watching =
                connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
                    using Field = ReaderSession::Field;
                    if (field == Field::style || field == Field::phase)
                        place();
                });
            const auto placeOn = [this](SourcePaneModel::Field field) {
                using Field = SourcePaneModel::Field;
                if (field == Field::shownClaim || field == Field::fileInPane ||
                    field == Field::sourceWidth)
                    place();
            };
            watchingPane =
                connect(&session->sourcePane(), &SourcePaneModel::changed, this, placeOn);
        }
    }
    // Width before position, since resting() works from the stored width. Both run for an
    // unchanged session too, as the signal may have been about size alone.
    fitWidth();
    place();
}

// The pane takes the notes column's width and a little more while that column shows;
// otherwise the width the notes pane would have.
void HubSourcePaneHost::fitWidth() {
    ReaderSession* session = current();
    if (!session || !root) return;
    const ReadingDesk desk = model.readingDesk(model.notesShare());
    double width = desk.sourcePane();
    // A visible column of zero width counts as hidden. With desk.notes 360, a companion 400 wide
    // and a gutter of 12, the width is min(360, 400 - 24) + 8 = 368.
    if (companion && companion->isVisible() && companion->width() > 0)
        width = std::min(desk.notes, companion->width() - 2 * ReadingDesk::gutter) + 8;
    // The inner max keeps the upper bound from falling below 240, which std::clamp does not allow.
    // With a root 250 wide and trailing 10, the bound would be 230; it becomes 240, and so does
    // the width.
    width = std::clamp(width, 240.0, std::max(240.0, root->width() - 2.0 * trailing));
    session->sourcePane().setSourceWidth(width);
}

// Where the pane rests for the session's width and the window's size.
QRect HubSourcePaneHost::resting(const ReaderSession& session) const {
    const double spare = model.foldsPanes() ? model.readingDesk(model.notesShare()).spare : 0;
    const int width = int(std::round(session.sourcePane().sourceWidth()));
    // Measured from the right edge: a root 1200 wide, spare 100, trailing 16 and width 368 give x
    // = 716. The height stops at 0 in a very low window.
    return QRect(int(root->width() - spare - trailing - width), above, width,
                 std::max(0, root->height() - above - below));
}

void HubSourcePaneHost::place() {
    ReaderSession* session = current();
    if (!pane_ || !session || !root) return;
    const bool wanted = session->sourcePane().showsSource() &&
                        session->style() == ReaderSession::Style::dizera;
    const QRect rest = resting(*session);
    if (!wanted) {
        shown = false;
        pane_->hide();
        return;
    }
    pane_->raise();
    // A pane already in view moves straight to its rest; only one that was hidden slides in, which
    // is why hiding resets `shown`.
    if (shown) {
        pane_->setGeometry(rest);
        return;
    }
    // It comes in with a slide from the trailing edge.
    shown = true;
    pane_->setGeometry(rest.translated(int(slide), 0));
    pane_->show();
    // Each step slides towards where the pane rests now: the width or the window may change
    // while it comes in, and it must end where a resting pane would be.
    QPointer<SourcePane> moving = pane_;
    QPointer<HubSourcePaneHost> host = this;
    Motion::play(
        pane_, Motion::brief,
        [moving, host](double p) {
            // The pane, this host or the session may go while the slide runs, so each step checks
            // them before moving anything. With slide 40, p = 0.25 leaves the pane 30 short of its
            // rest and p = 1 puts it there.
            ReaderSession* now = host ? host->current() : nullptr;
            if (!moving || !now || !host->root) return;
            moving->setGeometry(host->resting(*now).translated(int(std::round(slide * (1 - p))), 0));
        },
        true);
}

QFuture<std::optional<LibraryEntry>> HubSourcePaneHost::entry(const QUuid& document) {
    HubHost* app = actions.app();
    if (!app) return QtFuture::makeReadyFuture(std::optional<LibraryEntry>());
    return app->store()
        .off(QThread::HighPriority,
             [document](LibraryStore& store) { return store.loadEntry(document); })
        .onFailed(this, [app](const std::exception& error) {
            app->report(QString::fromUtf8(error.what()));
            return std::optional<LibraryEntry>();
        });
}

void HubSourcePaneHost::openSource(const SourceRef& source) {
    if (HubHost* app = actions.app()) app->openSource(source);
}

void HubSourcePaneHost::showInFiles(const QString& path) {
    CitedFileReveal::show(path);
}

bool HubSourcePaneHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
        event->type() == QEvent::Hide) {
        fitWidth();
        place();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumera
