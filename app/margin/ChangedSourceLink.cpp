/*
 * Keeps one link in step with whether a thread's cited source has changed. refresh() finds the
 * thread by its id and asks the margin for a notice: the first half becomes the title, and click()
 * hands the second half to the source pane. Signals from the session and its source pane run
 * refresh() again.
 */
#include "margin/ChangedSourceLink.h"

#include "margin/MarginAction.h"
#include "margin/MarginModel.h"
#include "margin/MarginStyles.h"
#include "margin/MarginThreads.h"

#include <QVBoxLayout>

namespace lumera {

ChangedSourceLink::ChangedSourceLink(MarginModel& margin, const QUuid& thread, QWidget* parent)
    : QWidget(parent), margin(&margin), thread(thread) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, below);
    link = new MarginAction(QString(), [this] { click(); }, MarginStyles::accent);
    link->setRest(MarginStyles::accent);
    column->addWidget(link, 0, Qt::AlignLeft);
    // The session is the one present at construction; with none, nothing is connected and the link
    // changes only when refresh() is called.
    if (ReaderSession* session = margin.session()) {
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            if (field == ReaderSession::Field::citations)
                refresh();
        });
        connect(&session->sourcePane(), &SourcePaneModel::changed, this,
                [this](SourcePaneModel::Field field) {
                    if (field == SourcePaneModel::Field::freshness)
                        refresh();
                });
    }
    refresh();
}

QString ChangedSourceLink::label() const {
    // isHidden() rather than isVisible(), so the label still reads while a parent is hidden.
    return isHidden() ? QString() : link->title();
}

void ChangedSourceLink::refresh() {
    const MarginThread* found = margin ? margin->ledger().thread(thread) : nullptr;
    const auto notice = found ? margin->changedSource(*found) : std::nullopt;
    if (!notice) {
        setVisible(false);
        return;
    }
    link->setTitle(notice->first);
    link->setAccessibleDescription(QStringLiteral("Shows the cited source"));
    setVisible(true);
}

void ChangedSourceLink::click() {
    // Looked up afresh, because the thread or its notice may have gone since the last refresh().
    const MarginThread* found = margin ? margin->ledger().thread(thread) : nullptr;
    if (!found) return;
    if (const auto notice = margin->changedSource(*found))
        if (ReaderSession* session = margin->session())
            session->sourcePane().showClaim(notice->second);
}

} // namespace lumera
