/*
 * Moves the margin between a note and its enlarged figures, tracks which figure of the page is
 * open, and decides where a citation leads. The stage is a focus state keyed by thread id, with
 * its index and full-window flag kept beside it. A citation is tried as a file, a claim, a
 * sentence of this document and last as another document; the first that fits ends the search.
 * Delayed and awaited work holds the model through a QPointer and tests it after the wait. A
 * separate check matches a thread against sources flagged as changed.
 */
#include "margin/MarginModel.h"

#include "Quiz/Writers/MarginAsk.h"
#include "canvas/PageSelection.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <QSet>

// The figure stage beside the page, and what a citation in a note opens.

namespace lumera {

namespace {

// How long a cited sentence stays lit, and how long a jump waits before lighting it.
constexpr double litSeconds = 1.4;
// The lit time starts only when the jump's wait has ended, so a sentence jumped to lights at about
// 0.42 s and goes out at about 1.82 s.
constexpr double jumpSeconds = 0.42;

bool hasFigure(const MarginThread& thread) {
    return std::any_of(thread.messages.begin(), thread.messages.end(),
                       [](const auto& message) { return !message.figures.empty(); });
}

} // namespace

void MarginModel::openLarger(const QUuid& id, bool full) {
    const MarginThread* thread = ledger().thread(id);
    if (!thread || !hasFigure(*thread))
        return;
    // Index and size are set before the focus, so whoever reacts to the focus change finds the
    // stage at its first figure.
    assign(largerIndex_, 0, Field::largerIndex);
    assign(largerFull_, full, Field::largerFull);
    setFocus({MarginFocus::Larger{id}});
}

void MarginModel::stepLarger(int step, int count) {
    // Holds the index within 0 to count - 1 without wrapping: at index 2 of 3 a step of 1 gives 3,
    // cut back to 2. A count of 0 gives index 0.
    assign(largerIndex_, std::min(std::max(count - 1, 0), std::max(largerIndex_ + step, 0)),
           Field::largerIndex);
}

void MarginModel::toggleLargerFull() {
    if (!focus_.is<MarginFocus::Larger>())
        return;
    largerFull_ = !largerFull_;
    emit changed(Field::largerFull);
}

void MarginModel::closeLarger() {
    const auto* larger = focus_.as<MarginFocus::Larger>();
    if (!larger)
        return;
    // The pointer leads into focus_, which setFocus replaces, so the id is copied out first.
    const QUuid id = larger->id;
    setFigureCite({});
    // A chat thread goes back to the chat. Any other, and one the ledger no longer has, goes to
    // the note with the same id.
    const MarginThread* thread = ledger().thread(id);
    if (thread && thread->kind == MarginThread::Kind::chat)
        setFocus({MarginFocus::Chat{}});
    else
        setFocus({MarginFocus::Note{id}});
    assign(largerFull_, false, Field::largerFull);
}

void MarginModel::setFigureCite(std::vector<QString> sentences) {
    assign(figureCite_, std::move(sentences), Field::figureCite);
}

bool MarginModel::isFigureBlock(int block) const {
    if (!session_)
        return false;
    const auto& blocks = session_->plan().document.blocks;
    if (block < 0 || block >= int(blocks.size()))
        return false;
    const Block& found = blocks[std::size_t(block)];
    if (found.kind.is(Block::Kind::Case::embed))
        return true;
    // An image counts only when its asset has a file; an embed needs none.
    return found.kind.is(Block::Kind::Case::image) && found.asset && found.asset->file;
}

void MarginModel::openPageFigure(int block) {
    if (isFigureBlock(block))
        assign(pageFigure_, std::optional<int>(block), Field::pageFigure);
}

void MarginModel::closePageFigure() { assign(pageFigure_, std::optional<int>(), Field::pageFigure); }

std::optional<int> MarginModel::firstPageFigure() {
    if (!session_ || !page().layout())
        return std::nullopt;
    const auto visible = page().visibleTokens();
    if (!visible || visible->isEmpty())
        return std::nullopt;
    for (const auto& box : page().layout()->boxes) {
        // Both ranges leave out their upper end: a box of tokens 10 to 20 does not meet a page
        // that starts at 20, since 20 >= 20 skips it. Boxes are tried in layout order, so the
        // first match wins.
        if (box.tokens.isEmpty() || box.tokens.lower >= visible->upper || visible->lower >= box.tokens.upper)
            continue;
        if (isFigureBlock(box.block))
            return box.block;
    }
    return std::nullopt;
}

bool MarginModel::largerFillsWindow() const { return focus_.is<MarginFocus::Larger>() && largerFull_; }

void MarginModel::lightSentence(int sentence) {
    setCiteSentence(sentence);
    if (!session_)
        return;
    QPointer<MarginModel> self(this);
    ReaderClock& clock = session_->clock();
    clock.schedule(clock.uptime() + litSeconds, [self, sentence] {
        // A later light of another sentence is not cut short.
        if (self && self->citeSentence_ == sentence)
            self->setCiteSentence(std::nullopt);
    });
}

void MarginModel::openCitation(const MarginThread::Citation& citation) {
    setCiteHover(std::nullopt);
    if (!session_)
        return;
    ReaderSession& session = *session_;
    if (citation.file) {
        session.sourcePane().showFile({*citation.file, citation.quote});
        return;
    }
    // A claim id that the index does not hold is no dead end: the search falls through to the
    // cited sentence.
    if (citation.claim && session.citations()) {
        for (const Claim& claim : session.citations()->claims)
            if (claim.id == *citation.claim) {
                session.sourcePane().showClaim(claim);
                return;
            }
    }
    const ReadingPlan& plan = session.plan();
    // A sentence number counts only within its own document, so a citation of another one gives
    // null here even if this plan has a sentence of that number.
    const ReadingPlan::Sentence* sentence =
        citation.document == session.item().document.id && citation.sentence
            ? plan.sentence(*citation.sentence)
            : nullptr;
    if (!sentence) {
        openElsewhere(QPointer<MarginModel>(this), citation);
        return;
    }
    const int index = sentence->index;
    if (const auto words = wordRange(plan, index); words && isOnVisiblePage(*words)) {
        lightSentence(index);
        return;
    }
    // Taken before go moves the reader, so it marks the place being left.
    setBackToken(session.position());
    const int first = sentence->tokens.lower;
    if (first >= 0 && first < int(plan.tokens.size())) {
        session.go(first);
        session.save();
    }
    QPointer<MarginModel> self(this);
    ReaderClock& clock = session.clock();
    clock.schedule(clock.uptime() + jumpSeconds, [self, index] {
        if (self)
            self->lightSentence(index);
    });
}

// Another document, or this one where the cited sentence is not found: opened in its own
// tab at the cited block. A document the library no longer holds is told by the host.
QCoro::Task<> MarginModel::openElsewhere(QPointer<MarginModel> self, MarginThread::Citation citation) {
    // The model pointer and the citation come by value so that they live in the coroutine through
    // the wait; a reference to the caller's citation could be dead by then. The caller must pass a
    // live model, as it is used here at once.
    ReaderHost* host = self->host();
    if (!host)
        co_return;
    const std::optional<LibraryEntry> entry = co_await host->entry(citation.document);
    // During the wait the model may have gone or changed its host; either ends the jump, as does a
    // missing entry.
    if (!self || !entry || self->host() != host)
        co_return;
    host->open(*entry, true);
    host->goToBlock(citation.document, citation.block);
}

// Finds the first flagged claim, in index order, that the thread touches, and gives it with a line
// to show. A claim is touched when the thread's place on the page cites it or when one of the
// thread's own sentences does. Without a session, freshness or citations there is no answer.
std::optional<std::pair<QString, Claim>> MarginModel::changedSource(const MarginThread& thread) {
    if (!session_ || !session_->sourcePane().freshness() || !session_->citations())
        return std::nullopt;
    const PageFreshness& freshness = *session_->sourcePane().freshness();
    const CitationIndex& citations = *session_->citations();

    std::vector<MarginThread::Citation> cited;
    for (const auto& message : thread.messages)
        for (const auto& sentence : message.sentences)
            cited.insert(cited.end(), sentence.citations.begin(), sentence.citations.end());
    QSet<QString> placed;
    const MarginAsk::Place where = MarginAsk::place(thread.range, session_->plan(), &citations);
    if (where.page)
        for (const auto& source : where.page->cited)
            placed.insert(source.claim);

    for (const Claim& claim : citations.claims) {
        if (!freshness.isFlagged(claim.id))
            continue;
        const bool matches =
            placed.contains(claim.id) ||
            std::any_of(cited.begin(), cited.end(), [&](const MarginThread::Citation& citation) {
                // A citation that names a claim is matched by that id alone. One without falls
                // back to comparing documents, where a passage anywhere in the same document is
                // enough.
                if (citation.claim)
                    return *citation.claim == claim.id;
                return std::any_of(claim.sources.begin(), claim.sources.end(), [&](const SourceRef& source) {
                    return source.passage && source.passage->document == citation.document;
                });
            });
        if (!matches)
            continue;
        const auto states = freshness.states(claim.id);
        using Case = PageFreshness::State::Case;
        QString line = QStringLiteral("Cited line changed");
        // The gravest state wins whatever the order: one file gone and another changed reads as
        // gone.
        if (std::any_of(states.begin(), states.end(), [](const auto& state) { return state.isGone(); }))
            line = QStringLiteral("Cited file gone");
        else if (std::any_of(states.begin(), states.end(),
                             [](const auto& state) { return state.which == Case::fileChanged; }))
            line = QStringLiteral("Cited file changed");
        return std::pair{line, claim};
    }
    return std::nullopt;
}

} // namespace lumera
