// The rules the margin applies to lists of threads: merging stored and live copies, what a
// page shows, and whether a thread's words still stand.
#include "Library/Highlights/MarginThread.h"

#include <algorithm>

namespace lumera {

namespace {

// Canonically equivalent spellings count as equal, so an accented letter stored as one code point
// matches the same letter stored as base plus combining mark. Identical strings skip the
// normalizing.
bool textEqual(const QString& a, const QString& b) {
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

// marginShow compares against these strings, so changing one makes text saved earlier read back as
// none.
QString rawValue(MarginShow show) {
    switch (show) {
    case MarginShow::margin:
        return QStringLiteral("margin");
    case MarginShow::marks:
        return QStringLiteral("marks");
    case MarginShow::off:
        return QStringLiteral("off");
    }
    return {};
}

QString rawValue(MarginSpeak speak) {
    return speak == MarginSpeak::reads ? QStringLiteral("reads") : QStringLiteral("ask");
}

std::optional<MarginShow> marginShow(const QString& rawValue) {
    // Going through rawValue keeps both directions in step, but a new enumerator must join this
    // list or its text gives none. The match is exact: "Marks" gives none. The parameter hides the
    // function's name, hence the qualifier.
    for (MarginShow show : {MarginShow::margin, MarginShow::marks, MarginShow::off})
        if (lumera::rawValue(show) == rawValue) return show;
    return std::nullopt;
}

std::optional<MarginSpeak> marginSpeak(const QString& rawValue) {
    for (MarginSpeak speak : {MarginSpeak::ask, MarginSpeak::reads})
        if (lumera::rawValue(speak) == rawValue) return speak;
    return std::nullopt;
}

std::vector<MarginThread> MarginThread::merged(const std::vector<MarginThread>& stored,
                                               const std::vector<MarginThread>& live,
                                               const QSet<QUuid>& inHand) {
    std::vector<MarginThread> result;
    QSet<QUuid> storedIDs;
    for (const MarginThread& thread : stored) {
        storedIDs.insert(thread.id);
        const MarginThread* chosen = &thread;
        // The live copy wins only for a thread in hand; for others the stored row stands, even if
        // the live one differs. In hand without a live copy also falls back to the stored row.
        if (inHand.contains(thread.id)) {
            auto copy = std::find_if(live.begin(), live.end(), [&](const MarginThread& each) {
                return each.id == thread.id;
            });
            if (copy != live.end()) chosen = &*copy;
        }
        result.push_back(*chosen);
    }
    // With A and B stored, B, C and D live, and B and C in hand, the result holds stored A, live B
    // and live C. D is dropped, being neither stored nor in hand.
    for (const MarginThread& thread : live)
        if (inHand.contains(thread.id) && !storedIDs.contains(thread.id)) result.push_back(thread);
    // Stable, so threads created at the same time keep the order in which they were gathered.
    std::stable_sort(
        result.begin(), result.end(),
        [](const MarginThread& a, const MarginThread& b) { return a.createdAt < b.createdAt; });
    return result;
}

std::vector<MarginThread> MarginThread::visible(const std::vector<MarginThread>& on,
                                                MarginShow show, MarginSpeak speak,
                                                const std::optional<QUuid>& open) {
    if (show == MarginShow::off) return {};
    QSet<QUuid> kept;
    // Under ask, `kept` stays empty, so a read thread shows only while it is open.
    if (speak == MarginSpeak::reads) {
        std::vector<const MarginThread*> notes;
        for (const MarginThread& thread : on)
            if (thread.kind == Kind::read && thread.guide) notes.push_back(&thread);
        auto first = [](const MarginThread* thread) {
            return thread->range ? thread->range->first : 0;
        };
        // Rank decides before position: with a key note at word 5 and checks at 90 and 40, the two
        // checks take both places. A note without a range counts as word 0.
        std::stable_sort(notes.begin(), notes.end(),
                         [&](const MarginThread* a, const MarginThread* b) {
                             const int rankA = rank(*a->guide), rankB = rank(*b->guide);
                             if (rankA != rankB) return rankA < rankB;
                             return first(a) < first(b);
                         });
        for (std::size_t i = 0; i < notes.size() && i < std::size_t(guidesAPage); ++i)
            kept.insert(notes[i]->id);
    }
    std::vector<MarginThread> shown;
    // Walking `on` again keeps the caller's order rather than the ranking. An open read thread
    // comes on top of the kept ones, so three can show.
    for (const MarginThread& thread : on) {
        const bool isOpen = open && thread.id == *open;
        if (show == MarginShow::marks
                ? isOpen
                : thread.kind != Kind::read || kept.contains(thread.id) || isOpen)
            shown.push_back(thread);
    }
    return shown;
}

bool MarginThread::stands(const ReadingPlan& plan) const {
    if (!range) return false;
    const int count = int(plan.tokens.size());
    // Must come before the lookups below, since the plan may have fewer tokens than the range
    // expects: with 10 tokens, a last index of 9 passes and 10 fails.
    if (range->first > range->last || range->first < 0 || range->last >= count) return false;
    std::optional<QString> words;
    // A one-word range may point into a card, so `row` is tried first; without card words the
    // plain quote is compared.
    if (range->first == range->last) words = cardWords(plan, range->first, range->row);
    if (!words) words = quote(plan, range->first, range->last);
    return textEqual(*words, range->quote);
}

std::optional<BlockProposal> MarginThread::edit() const {
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
        if (message->edit) return message->edit;
    return std::nullopt;
}

// Searches from the end as edit() does, so both reach the same message.
void MarginThread::setEdit(const BlockProposal& proposal) {
    for (auto message = messages.rbegin(); message != messages.rend(); ++message)
        if (message->edit) {
            message->edit = proposal;
            return;
        }
}

// Claude's messages holding only text or figures do not count.
bool MarginThread::hasWordsForAPage() const {
    return std::any_of(messages.begin(), messages.end(), [](const Message& message) {
        return message.who == Message::Who::claude && !message.sentences.empty();
    });
}

} // namespace lumera
