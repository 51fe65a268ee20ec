/*
 * Builds the head, gist and notes of a document's overview and tells the overview when to draw
 * them again. The builders read the session and, where there is one, the host; a null host leaves
 * out the lists it would give. followHeadChanges gathers changes from the highlights, the marking
 * and the host into the one ask callback. The callbacks hold the session weakly but the host by
 * plain pointer, so the host must outlive them.
 */
#include "panes/OverviewDetail.h"

#include "detail/DocumentDetailHost.h"
#include "panes/NoteLists.h"
#include "reader/ReaderMarking.h"
#include "reader/SessionHighlights.h"
#include "reader/ReaderSettings.h"
#include "style/Motion.h"

#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <cmath>
#include <memory>
#include <utility>

namespace lumera {

DocumentHead* overviewHead(ReaderSession& session, ReadingPanesHost* host,
                           std::function<void()> toNotes, QWidget* parent) {
    DocumentHead::Notes notes;
    if (host) {
        notes.count = int(host->noteThreads(session).size());
        // The same test decides in overviewNotes whether the notes are listed below; keep the two
        // alike, or the count would lead to a list that isn't there.
        if (!host->showsCompanionColumn()) notes.go = std::move(toNotes);
    }
    // The cast gives null both for a null host and for one that is no DocumentDetailHost.
    return new DocumentHead(session, dynamic_cast<DocumentDetailHost*>(host), std::move(notes), parent);
}

DocumentNotes* overviewNotes(const ReaderSession& session, ReadingPanesHost* host, QWidget* parent) {
    if (!host || host->showsCompanionColumn()) return nullptr;
    std::vector<MarginThread> threads = host->noteThreads(session);
    if (threads.empty()) return nullptr;
    QPointer<const ReaderSession> reading(&session);
    // Places worked out now: the list keeps no plan of its own.
    QHash<QUuid, QString> places;
    // Must run before the threads are moved into the list below. Only notes with a place are
    // stored; for the others the lookup finds nothing and DocumentNotes shows the date.
    for (const MarginThread& thread : threads)
        if (const auto place = NoteWords::place(session.plan(), thread)) places.insert(thread.id, *place);
    return new DocumentNotes(
        std::move(threads),
        [places](const MarginThread& thread) -> std::optional<QString> {
            if (const auto found = places.find(thread.id); found != places.end()) return *found;
            return std::nullopt;
        },
        [reading, host](const MarginThread& thread) {
            if (reading) host->goToNote(*reading, thread);
        },
        session.clock().now(), parent);
}

void scrollToTop(QScrollArea* scroll, QWidget* target, const Animation& animation) {
    if (!scroll || !target || !scroll->widget()) return;
    QScrollBar* bar = scroll->verticalScrollBar();
    const int from = bar->value();
    // The target must lie inside the scrolled widget for mapTo to work. The clamp covers targets
    // near the end: with a maximum of 400, one at 700 scrolls to 400 and stands below the top.
    const int to = std::clamp(target->mapTo(scroll->widget(), QPoint()).y(), bar->minimum(),
                              bar->maximum());
    if (from == to) return;
    QPointer<QScrollBar> moving(bar);
    Motion::play(scroll, animation, [moving, from, to](double p) {
        // Each step is worked out from the fixed start, so rounding doesn't add up: from 100 to
        // 400, half way is 250. The bar is checked because it may go before the motion ends.
        if (moving) moving->setValue(from + int(std::lround((to - from) * p)));
    });
}

DocumentGist* overviewGist(const ReaderSession& session, ReadWithClaudeState state, QWidget* parent) {
    const auto salience = session.currentSalience();
    // A takeaways list, even an empty one, means Claude has read the document.
    const std::optional<QString> waiting =
        salience && salience->takeaways ? std::nullopt : DocumentGist::waitingLine(state);
    const std::optional<QString> gist = salience ? salience->gist : std::nullopt;
    return new DocumentGist(gist, session.item().document.generated.has_value(), waiting, parent);
}

void followHeadChanges(QObject* overview, ReaderSession& session, ReadingPanesHost* host,
                       const std::function<void()>& ask,
                       const std::function<ReadWithClaudeState()>& claudeDrawn) {
    // The overview is the connection's context, so its end also ends the calls to ask.
    QObject::connect(&session.highlights(), &SessionHighlights::changed, overview,
                     [ask](SessionHighlights::Field field) {
                         if (DocumentHead::shows(field))
                             ask();
                     });
    QObject::connect(&session.marking(), &ReaderMarking::summaryWaitingChanged, overview, ask);
    if (!host)
        return;
    // The notes a document without any loads as its tab opens change nothing shown: asked
    // anyway, the overview was made again as it entered, its rows' entrance begun again.
    auto hadNotes = std::make_shared<bool>(!host->noteThreads(session).empty());
    const QPointer<const ReaderSession> reading(&session);
    host->onNotesChange(session, overview, [host, reading, hadNotes, ask] {
        // A session that has gone counts as having no notes.
        const bool has = reading && !host->noteThreads(*reading).empty();
        // Asks when there were notes before or there are some now, so the first note, a change
        // among several and the removal of the last all count, while none to none is passed over.
        // The exchange must stay on the left: behind a true `has` it would be skipped and the flag
        // would go stale.
        if (std::exchange(*hadNotes, has) || has) ask();
    });
    // The program check may answer after the overview shows.
    host->onReadWithClaudeChange(overview, [host, ask, claudeDrawn] {
        // Compared with what was last drawn, so an answer that changes nothing doesn't rebuild the
        // overview.
        if (readWithClaudeState(host) != claudeDrawn())
            ask();
    });
}

ReadWithClaudeState readWithClaudeState(const ReadingPanesHost* host) {
    if (host)
        return host->readWithClaudeState();
    return ReaderSettings::readsWithClaude(QSettings())
               ? ReadWithClaudeState::connected
               : ReadWithClaudeState::off;
}

QString relativeTime(const Date& date, const Date& now) {
    const double seconds = now.sinceReference - date.sinceReference;
    const auto count = [](long long n, const char* unit) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(unit) +
               (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ago");
    };
    // A date ahead of now gives negative seconds and lands here too, as does a difference that
    // isn't finite.
    if (!std::isfinite(seconds) || seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return count((long long)(seconds / 60), "minute");
    // From an hour on, local calendar days decide, not spans of 24 hours: 23:00 seen at 01:00 is
    // "yesterday", though only two hours have passed.
    const QDate day = QDateTime::fromSecsSinceEpoch(qint64(date.unixSeconds())).date();
    const QDate today = QDateTime::fromSecsSinceEpoch(qint64(now.unixSeconds())).date();
    const qint64 days = day.daysTo(today);
    if (days == 0)
        return count((long long)(seconds / 3600), "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return count(days, "day");
    // Whole weeks, rounded down: 7 to 13 days are "last week", 20 days "2 weeks ago".
    if (days < 31)
        return days < 14 ? QStringLiteral("last week") : count(days / 7, "week");
    // A month counts as 30 days, but "last month" lasts through day 60, so the counted form starts
    // at 2; 364 days give "12 months ago".
    if (days < 365)
        return days < 61 ? QStringLiteral("last month") : count(days / 30, "month");
    return days < 730 ? QStringLiteral("last year") : count(days / 365, "year");
}

} // namespace lumera
