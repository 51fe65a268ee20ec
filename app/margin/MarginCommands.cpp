/*
 * Finds the words a command acts on and turns them into a thread for Claude. ask() and change()
 * park the range in the focus as Asking, and sendAsk() takes it back from there to build the
 * thread; explain() and draw() skip the box and begin at once. begin() puts the thread in the
 * ledger before it sets the focus and sends the task, since both refer to it by id alone. reply()
 * adds to a thread already there and sends that again.
 */
#include "margin/MarginModel.h"

#include "Reading/WordDiff.h"
#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginThreads.h"
#include "reader/GuideState.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

// The commands that start work for Claude: the words they act on, the ask box, the one-key
// threads and replies under a note; every new thread goes through begin().

namespace lumera {

namespace {

// The range starts before the end of the shown tokens and ends at or after their first.
bool overlapsShown(const WordRange& range, const std::optional<IndexRange>& shown) {
    // The shown range is half-open while a word range includes its last token: with tokens 100 up
    // to 200 shown, 90 to 100 overlaps and 200 to 210 does not. Nothing shown means no overlap.
    return shown && range.first < shown->upper && range.last >= shown->lower;
}

} // namespace

// The free function of the same name serves only as the test here, and needs its namespace because
// this member hides it. The range is the card's single token together with its row.
std::optional<WordRange> MarginModel::cardWords(const PageCard& card) const {
    const ReadingPlan& plan = session_->plan();
    if (!lumera::cardWords(plan, card.token, card.row))
        return std::nullopt;
    return wordRange(plan, card.token, card.token, card.row);
}

// The first source that yields a range wins: the selection, a card under the guide's line, the
// sentence in focus, the card under the pointer, then the pointer's sentence. Only the last two
// must also overlap the tokens on view.
std::optional<WordRange> MarginModel::commandWords() {
    if (!session_)
        return std::nullopt;
    ReaderSession& session = *session_;
    const ReadingPlan& plan = session.plan();
    PageSelection& page = this->page();
    if (page.selection())
        return page.selection();

    GuideState& guide = session.guide();
    if (guide.pace()) {
        if (const auto line = guide.lineRect()) {
            // The guide's line is moved up by the scroll offset before the page is asked, so a
            // line at 900 on a page scrolled by 600 is looked up at 300. A card counts only where
            // that line meets no sentence; otherwise the sentence in focus decides.
            const QRectF onPage = line->translated(0, -page.offset());
            if (!page.sentence(onPage))
                if (const auto card = page.card(onPage))
                    if (auto words = cardWords(*card))
                        return words;
        }
    }

    if (const auto focus = session.sentenceInFocus()) {
        for (std::size_t s = std::size_t(*focus); s < plan.sentences.size(); ++s) {
            const int block = plan.sentences[s].block;
            // A focus on a heading moves on to the first sentence after it that is not in a
            // heading. Only that one is tried: if it gives no range, the search falls through to
            // the pointer.
            if (plan.document.blocks[std::size_t(block)].isHeading())
                continue;
            if (auto words = wordRange(plan, int(s)))
                return words;
            break;
        }
    }

    const auto shown = page.visibleTokens();
    if (const auto& card = page.pointerCard())
        if (auto words = cardWords(*card); words && overlapsShown(*words, shown))
            return words;
    if (const auto sentence = page.pointerSentence())
        if (auto words = wordRange(plan, *sentence); words && overlapsShown(*words, shown))
            return words;
    return std::nullopt;
}

// True tells the caller to stop, because the margin is off and a note would not be seen. The
// command stops without a host too, just without the hint.
bool MarginModel::hintIfHidden() {
    if (display_.show() != MarginShow::off)
        return false;
    if (ReaderHost* host = this->host())
        host->captureNothing(hiddenHint);
    return true;
}

void MarginModel::hintNoWords() {
    if (ReaderHost* host = this->host())
        host->captureNothing(noWordsHint);
}

void MarginModel::ask() {
    if (hintIfHidden() || !session_)
        return;
    ReaderSession& session = *session_;
    const ReadingPlan& plan = session.plan();
    // Speed style has no box opened here: the sentence at the reading position becomes the
    // pointer's sentence and is left in pendingAsk_ while the style changes. The pointer's card is
    // cleared because commandWords() would prefer it to the sentence.
    if (session.style() == ReaderSession::Style::speed) {
        const int position = session.position();
        if (position < 0 || position >= int(plan.tokens.size()))
            return;
        const std::optional<int> sentence = plan.sentenceOf(position);
        if (!sentence)
            return;
        session.toggleStyle();
        page().setPointerCard(std::nullopt);
        page().setPointerSentence(sentence);
        pendingAsk_ = sentence;
        return;
    }
    // A claim open in the source pane moves the pointer to the sentence that cites it. A selection
    // or a sentence in focus still goes before it in commandWords().
    if (const auto claim = session.sourcePane().claimInPane(); claim && session.citations()) {
        if (const auto token = session.citations()->token(*claim, plan))
            if (const std::optional<int> sentence = plan.sentenceOf(*token)) {
                page().setPointerCard(std::nullopt);
                page().setPointerSentence(sentence);
            }
    }
    if (session.screen() != ReaderSession::Screen::page)
        return;
    const auto words = commandWords();
    if (!words) {
        hintNoWords();
        return;
    }
    openAsk(*words, false);
}

void MarginModel::change() {
    if (hintIfHidden() || !session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    const auto words = commandWords();
    if (!words) {
        hintNoWords();
        return;
    }
    // A change takes in whole blocks, so the words are widened first. If that gives no range,
    // nothing opens and no hint is shown.
    if (const auto blocks = wholeBlocks(session_->plan(), *words))
        openAsk(*blocks, true);
}

// The focus is set last, so whatever reacts to it finds the mode, the empty draft and the height
// ready. The mode is kept because sendAsk() later picks the thread's kind from it.
void MarginModel::openAsk(const WordRange& words, bool changing) {
    setChanging(changing);
    const double y = placeY(words);
    page().clearSelection();
    setUsed(true);
    setAskDraft(QString());
    ledger().dropEmptyHolds();
    if (session_)
        session_->sourcePane().closeSourcePane();
    setFocus({MarginFocus::Asking{words, y}});
}

// Where the menu or the ask box stands: at the top of the words' last line on the page.
double MarginModel::placeY(const WordRange& words) {
    // The rects are relative to the page, so its origin is added: a last line at 300 on a page
    // starting at 52 gives 352. Words without rects get the unplaced value.
    const auto rects = page().rects(words.first, words.last, words.row, false);
    if (rects.empty())
        return MarginFocus::unplacedY;
    return rects.back().top() + page().pageOrigin().y();
}

void MarginModel::sendAsk() {
    const QString text = askDraft_.trimmed();
    if (text.isEmpty())
        return;
    const auto* asking = focus_.as<MarginFocus::Asking>();
    if (!asking || !session_)
        return;
    // The range is copied out because begin() replaces the focus that asking points into. The
    // draft is cleared only after every check has passed, so a refused send keeps the text.
    const WordRange words = asking->range;
    setAskDraft(QString());
    MarginThread thread =
        newThread(changing_ ? MarginThread::Kind::change : MarginThread::Kind::ask, words);
    thread.messages.push_back(MarginThread::Message::you(text));
    begin(thread);
}

// Reads the session unchecked: callers must have made sure there is one.
MarginThread MarginModel::newThread(MarginThread::Kind kind, const WordRange& words) const {
    MarginThread thread;
    thread.id = QUuid::createUuid();
    thread.documentID = session_->item().document.id;
    thread.kind = kind;
    thread.range = words;
    thread.createdAt = session_->clock().now();
    return thread;
}

void MarginModel::startThread(MarginThread::Kind kind) {
    if (hintIfHidden() || !session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    const auto words = commandWords();
    if (!words) {
        hintNoWords();
        return;
    }
    begin(newThread(kind, *words));
}

void MarginModel::explain() { startThread(MarginThread::Kind::explain); }
void MarginModel::draw() { startThread(MarginThread::Kind::draw); }

void MarginModel::begin(const MarginThread& thread) {
    page().clearSelection();
    setUsed(true);
    ledger().dropEmptyHolds();
    if (session_)
        session_->sourcePane().closeSourcePane();
    ledger().add(thread);
    setFocus({MarginFocus::Note{thread.id}});
    sendAsTask(thread.id, false);
}

void MarginModel::reply(const QString& text, const QUuid& id) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // The text joins the thread before the task is sent, so the task can find it there. A blank
    // reply sends nothing.
    ledger().type(trimmed, id);
    sendAsTask(id, false);
}

void MarginModel::setAskFrame(const std::optional<QRectF>& frame) {
    assign(askFrame_, frame, Field::askFrame);
}

} // namespace lumera
