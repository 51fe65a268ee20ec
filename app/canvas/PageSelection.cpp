/*
 * Maps pointer positions to words, sentences and cards of the laid-out section, and maps word
 * ranges back to rectangles. Hit tests add offset_ to a viewport y, pick the nearest line and then
 * the nearest word on it; the geometry runs the other way through segments() and rangeRects(),
 * whose shift decides between viewport and page coordinates. A press sets anchor_, a drag extends
 * the selection from it, and the release drops the anchor and passes the quote to PageClipboard.
 * The plan may go away between calls, so it is fetched through plan_() where it is needed and
 * tested for null.
 */
#include "canvas/PageSelection.h"

#include "canvas/PageClipboard.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Gives null for a missing plan or an index outside it, so range ends can be passed in unchecked.
// The pointer leads into the plan's own vector: use it within the call and don't store it.
const ReadingPlan::Token* tokenIn(const ReadingPlan* plan, int index) {
    if (!plan || index < 0 || index >= int(plan->tokens.size()))
        return nullptr;
    return &plan->tokens[size_t(index)];
}

// Folds "no plan" and "word in no sentence" into one empty result, so callers need a single test.
OptionalIndex sentenceIn(const ReadingPlan* plan, int index) {
    return plan ? plan->sentenceOf(index) : std::nullopt;
}

// UTF-16 units at the start (or end) of a word that are neither letters nor digits.
int outerPunctuation(QStringView text, bool leading) {
    int count = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(leading ? i : n - 1 - i);
        // The count stops at the first letter or digit met from the chosen end: for "(word)," it
        // is 1 leading and 2 trailing. A text made of punctuation alone gives its full length from
        // both ends, which segments() has to allow for.
        if (c.isLetterOrNumber())
            break;
        ++count;
    }
    return count;
}

// Gap between a point and the interval low to high, zero inside it and on its ends. For 10 to 20,
// a point at 7 gives 3, at 15 gives 0 and at 26 gives 6. Serves for lines (y) and words (x) alike.
double distanceAcross(double at, double low, double high) {
    if (low > at)
        return low - at;
    if (high < at)
        return at - high;
    return 0;
}

// Layout rectangles are in page coordinates. Passing offset_ as up gives viewport coordinates
// (page y 900 at offset 850 becomes 50); passing 0 keeps them on the page.
QRectF moved(const LayoutRect& rect, double up) {
    return QRectF(rect.x, rect.y - up, rect.width, rect.height);
}

} // namespace

PageSelection::PageSelection(PlanSource plan, QObject* parent)
    : QObject(parent), plan_(std::move(plan)) {}

void PageSelection::setLayout(std::optional<SectionLayout> layout) {
    if (layout_ != layout) {
        layout_ = std::move(layout);
        emit layoutChanged();
    }
    // Dropped even when the layout is equal to the old one; the next pointerMoved() finds the word
    // again. The selection, the pointed sentence and the card are kept.
    if (pointerWord_)
        setPointerWord(std::nullopt);
}

void PageSelection::setOffset(double offset) {
    // SectionCanvas::drawAt() passes its position here on every draw, so a repeated value must
    // stay silent.
    if (offset_ == offset)
        return;
    offset_ = offset;
    emit offsetChanged();
}

void PageSelection::setViewport(double viewport) {
    if (viewport_ == viewport)
        return;
    viewport_ = viewport;
    emit viewportChanged();
}

void PageSelection::setPageOrigin(QPointF origin) {
    // Compared by coordinate because QPointF's own == is approximate and would swallow very small
    // moves.
    if (pageOrigin_.x() == origin.x() && pageOrigin_.y() == origin.y())
        return;
    pageOrigin_ = origin;
    emit pageOriginChanged();
}

void PageSelection::setPageWidth(double width) {
    if (pageWidth_ == width)
        return;
    pageWidth_ = width;
    emit pageWidthChanged();
}

void PageSelection::setSelection(std::optional<WordRange> selection) {
    // Unlike most setters here this one signals even when the range is unchanged. It leaves
    // anchor_ alone, since a running drag calls it again and again.
    selection_ = std::move(selection);
    emit selectionChanged();
}

void PageSelection::clearSelection() {
    // The anchor goes first, so listeners to selectionChanged already see none. Further drag
    // events then do nothing until the next press.
    anchor_.reset();
    setSelection(std::nullopt);
}

void PageSelection::setPointerWord(std::optional<int> word) {
    // Signals without comparing; callers in this class test the old value first.
    pointerWord_ = word;
    emit pointerWordChanged();
}

void PageSelection::setPointerSentence(std::optional<int> sentence) {
    if (pointerSentence_ == sentence)
        return;
    pointerSentence_ = sentence;
    emit pointerSentenceChanged();
}

void PageSelection::setPointerCard(std::optional<PageCard> card) {
    if (pointerCard_ == card)
        return;
    pointerCard_ = std::move(card);
    emit pointerCardChanged();
}

// MARK: Hit testing

const SectionLayout::Line* PageSelection::line(double pageY) const {
    if (!layout_)
        return nullptr;
    // Finds the line nearest in height, however far away it is, so a point above or below the text
    // still yields a line. On a tie the earlier line stays, since a later one must be strictly
    // nearer.
    const SectionLayout::Line* best = nullptr;
    double bestDistance = 0;
    for (const SectionLayout::Line& candidate : layout_->lines) {
        // token() needs a word to return, so a line without words must not win.
        if (candidate.words.empty())
            continue;
        const double distance =
            distanceAcross(pageY, candidate.rect.top(), candidate.rect.bottom());
        if (!best || distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        } else if (candidate.rect.top() > pageY && distance > bestDistance) {
            break; // lines run down the page: none further on is nearer
        }
    }
    return best;
}

std::optional<int> PageSelection::token(QPointF at, bool strict) const {
    const double pageY = at.y() + offset_;
    const SectionLayout::Line* found = line(pageY);
    if (!found)
        return std::nullopt;
    // Hovering is strict: the point must lie in the line's box grown by 2 on each side. Pressing
    // and dragging are not, so a drag out into the margin still reaches the nearest word. Only the
    // line is tested, so the gap between two words counts as the nearer of them.
    if (strict) {
        const QRectF grown = found->rect.toRectF().adjusted(-2, -2, 2, 2);
        if (!(at.x() >= grown.left() && at.x() < grown.right() && pageY >= grown.top() &&
              pageY < grown.bottom()))
            return std::nullopt;
    }
    const SectionLayout::Word* best = nullptr;
    double bestDistance = 0;
    for (const SectionLayout::Word& word : found->words) {
        const double distance = distanceAcross(at.x(), word.rect.left(), word.rect.right());
        if (!best || distance < bestDistance) {
            best = &word;
            bestDistance = distance;
        }
    }
    return best ? std::optional(best->token) : std::nullopt;
}

std::vector<PageCard> PageSelection::cards() const {
    std::vector<PageCard> whole;
    std::vector<PageCard> rows;
    if (!layout_)
        return whole;
    for (const SectionLayout::Box& box : layout_->boxes) {
        // A box with lines holds running text and is no card; one without tokens has nothing to
        // point at.
        if (!box.lines.isEmpty() || box.tokens.isEmpty())
            continue;
        whole.push_back({box.tokens.lower, std::nullopt, moved(box.frame, offset_)});
        for (size_t j = 0; j < box.rows.size(); ++j)
            rows.push_back({box.tokens.lower, int(j), moved(box.rows[j], offset_)});
    }
    // Rows go after every whole card. pointerMoved() and card() search from the back, so they meet
    // a table's row before the frame around it.
    whole.insert(whole.end(), rows.begin(), rows.end());
    return whole;
}

void PageSelection::pointerMoved(QPointF to) {
    const std::vector<PageCard> all = cards();
    // Cards win over words. Right and bottom edges are excluded, so a point on the border shared
    // by two rows belongs to the lower one.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const QRectF& r = it->rect;
        if (to.x() >= r.left() && to.x() < r.right() && to.y() >= r.top() && to.y() < r.bottom()) {
            setPointerCard(*it);
            setPointerSentence(std::nullopt);
            if (pointerWord_)
                setPointerWord(std::nullopt);
            return;
        }
    }
    const std::optional<int> word = token(to, true);
    if (pointerWord_ != word)
        setPointerWord(word);
    // Off the text just the word is cleared; the pointed sentence and card keep their last values.
    // The same holds below for a word that is in no sentence.
    if (!word)
        return;
    if (const OptionalIndex sentence = sentenceIn(plan_(), *word)) {
        setPointerCard(std::nullopt);
        setPointerSentence(sentence);
    }
}

// MARK: Pressing and dragging

void PageSelection::pointerDown(QPointF at, int clicks) {
    const ReadingPlan* plan = plan_();
    if (!plan)
        return;
    if (pointerWord_)
        setPointerWord(std::nullopt);
    // Reset on each press, so that pointerUp() after a plain click returns false.
    dragged_ = false;
    startedAt_ = at;
    // From the second click on, pointerDragged() is shut off; a slight move would otherwise
    // replace the chosen word or sentence.
    wordsOnly_ = clicks >= 2;
    const std::optional<int> word = token(at, false);
    if (!word) {
        setSelection(std::nullopt);
        anchor_.reset();
        return;
    }
    anchor_ = word;
    // Two clicks take the word and more take its sentence. Both set dragged_ without any movement,
    // so pointerUp() counts them as a selection. A single click leaves an earlier selection
    // standing.
    if (clicks == 2) {
        setSelection(wordRange(*plan, *word, *word));
        dragged_ = true;
    } else if (clicks != 1) {
        if (const OptionalIndex holding = sentenceIn(plan, *word)) {
            // A sentence that yields no range keeps the selection as it was.
            if (auto sentence = wordRange(*plan, *holding)) {
                setSelection(std::move(sentence));
                dragged_ = true;
            }
        }
    }
}

void PageSelection::pointerDragged(QPointF to) {
    const ReadingPlan* plan = plan_();
    if (wordsOnly_ || !anchor_ || !plan)
        return;
    // Movement of less than 3 from the press is still a click: 2 right and 2 down is about 2.8 and
    // ignored. The distance is measured from the press, not from the last event.
    if (QLineF(startedAt_, to).length() < 3)
        return;
    const std::optional<int> word = token(to, false);
    if (!word)
        return;
    dragged_ = true;
    // Ordered by index so that dragging backwards works: with the anchor at 12 and the pointer on
    // 8 the range is 8 to 12.
    setSelection(wordRange(*plan, std::min(*word, *anchor_), std::max(*word, *anchor_)));
}

bool PageSelection::pointerUp() {
    anchor_.reset();
    // True when this press selected words, which tells the caller it was no plain click. The quote
    // is handed over here, once, and not on each step of the drag.
    const bool selected = dragged_ && selection_.has_value();
    if (selected)
        PageClipboard::select(selection_->quote);
    return selected;
}

bool PageSelection::copySelection() {
    QString text;
    if (selection_) {
        text = selection_->quote;
    } else if (const ReadingPlan* plan = plan_(); pointerCard_ && plan) {
        const std::optional<QString> words = cardWords(*plan, pointerCard_->token, pointerCard_->row);
        // A card without words leaves the clipboard untouched and reports false.
        if (!words || words->isEmpty())
            return false;
        text = *words;
    } else {
        return false;
    }
    PageClipboard::put(text);
    return true;
}

void PageSelection::selectSentence(int step) {
    const ReadingPlan* plan = plan_();
    if (!plan)
        return;
    const std::optional<IndexRange> visible = visibleTokens();
    if (!visible)
        return;
    std::vector<int> inView;
    for (const ReadingPlan::Sentence& sentence : plan->sentences) {
        const IndexRange& tokens = sentence.tokens;
        // Token ranges exclude their upper end, hence the minus one: a sentence over 10 up to 14
        // ends with word 13, so it is in view when the visible range starts at 13 but not at 14.
        if (!tokens.isEmpty() && tokens.lower < visible->upper && tokens.upper - 1 >= visible->lower)
            inView.push_back(sentence.index);
    }
    if (inView.empty())
        return;
    // Without a selection, or with one whose sentence is out of view, the first sentence in view
    // is taken whatever the step.
    int at = 0;
    if (selection_) {
        if (const OptionalIndex first = sentenceIn(plan, selection_->first)) {
            const auto found = std::find(inView.begin(), inView.end(), *first);
            // Steps stop at the ends and don't wrap: with sentences 4, 5 and 6 in view and 6
            // selected, a step of 1 gives position 3, clamped to 2, which is 6 again.
            if (found != inView.end())
                at = std::clamp(int(found - inView.begin()) + step, 0, int(inView.size()) - 1);
        }
    }
    setSelection(wordRange(*plan, inView[size_t(at)]));
    if (selection_)
        PageClipboard::select(selection_->quote);
}

// MARK: Queries

std::optional<IndexRange> PageSelection::visibleTokens() const {
    if (!layout_)
        return std::nullopt;
    return layout_->tokensIn(offset_, offset_ + viewport_);
}

bool PageSelection::isOnPage(const WordRange& range) const {
    if (!layout_)
        return false;
    // Tests the section laid out, not the part scrolled into view. One end inside is enough.
    return layout_->tokens.contains(range.first) || layout_->tokens.contains(range.last);
}

std::optional<int> PageSelection::sentence(const QRectF& near) const {
    const ReadingPlan* plan = plan_();
    if (!plan)
        return std::nullopt;
    const double middle = near.center().y();
    const SectionLayout::Line* found = line(middle + offset_);
    if (!found)
        return std::nullopt;
    const double lineMiddle = found->rect.y + found->rect.height / 2;
    if (!(std::abs(lineMiddle - middle - offset_) < std::max(found->rect.height, near.height()) * 0.5))
        return std::nullopt;
    const double centre = found->rect.x + found->rect.width / 2;
    std::vector<const SectionLayout::Word*> order;
    for (const SectionLayout::Word& word : found->words)
        order.push_back(&word);
    // Two sentences can share a line; the one nearest its centre is tried first. The stable sort
    // keeps layout order between words equally far from it.
    std::stable_sort(order.begin(), order.end(), [centre](const auto* a, const auto* b) {
        return std::abs(a->rect.x + a->rect.width / 2 - centre) <
               std::abs(b->rect.x + b->rect.width / 2 - centre);
    });
    for (const SectionLayout::Word* word : order)
        if (const OptionalIndex sentence = sentenceIn(plan, word->token))
            return sentence;
    return std::nullopt;
}

std::optional<PageCard> PageSelection::card(const QRectF& near) const {
    const double middle = near.center().y();
    const std::vector<PageCard> all = cards();
    // Only the height is compared, so something beside the page, left or right, can find the card
    // level with it.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->rect.top() <= middle && middle <= it->rect.bottom())
            return *it;
    return std::nullopt;
}

QString PageSelection::visibleText() const {
    const ReadingPlan* plan = plan_();
    const std::optional<IndexRange> visible = visibleTokens();
    if (!plan || !visible)
        return {};
    // quote() takes the last word itself, while the visible range ends one past it.
    return quote(*plan, visible->lower, visible->upper - 1);
}

// MARK: Geometry

std::vector<PageSelection::Segment> PageSelection::segments(int first, int last, bool trimmed,
                                                            double shift) const {
    std::vector<Segment> made;
    if (last < first || !layout_)
        return made;
    const ReadingPlan* plan = plan_();
    const ReadingPlan::Token* firstToken = tokenIn(plan, first);
    const ReadingPlan::Token* lastToken = tokenIn(plan, last);
    const QStringView firstText = firstToken ? plan->text(*firstToken) : QStringView();
    const QStringView lastText = lastToken ? plan->text(*lastToken) : QStringView();
    int lead = 0;
    int trail = 0;
    // Trimming needs both end words from the plan; if either is missing the range is measured
    // untrimmed.
    if (trimmed && firstToken && lastToken) {
        lead = outerPunctuation(firstText, true);
        trail = outerPunctuation(lastText, false);
    }
    for (const SectionLayout::Line& line : layout_->lines) {
        const SectionLayout::Word* from = nullptr;
        const SectionLayout::Word* to = nullptr;
        for (const SectionLayout::Word& word : line.words) {
            if (word.token < first || word.token > last)
                continue;
            // Words are taken in the line's stored order, so the first match opens the piece and
            // the last one closes it.
            if (!from)
                from = &word;
            to = &word;
        }
        if (!from)
            continue;
        double start = from->rect.left();
        double end = to->rect.right();
        // The punctuation's width is estimated as an equal share per UTF-16 unit: a word 50 wide
        // with 5 units, the first a quote mark, starts 10 further right. The token test limits
        // this to the range's own ends, so line breaks inside it are not trimmed.
        if (from->token == first && firstToken && !firstText.isEmpty())
            start += from->rect.width * lead / double(firstText.size());
        if (to->token == last && lastToken && !lastText.isEmpty())
            end -= to->rect.width * trail / double(lastText.size());
        // A word of punctuation alone is trimmed from both sides: a dash from 100 to 110 gets
        // start 110 and end 100. This makes its width zero instead of negative.
        if (end <= start)
            end = start;
        made.push_back({start, end, moved(line.rect, shift), line.baseline - shift});
    }
    return made;
}

const SectionLayout::Box* PageSelection::singleCard(int first, int last) const {
    // A card is one token, so a range over several words is never one, even if it includes a card.
    if (!layout_ || first != last)
        return nullptr;
    const SectionLayout::Box* box = layout_->boxContaining(first);
    return box && box->lines.isEmpty() ? box : nullptr;
}

std::vector<QRectF> PageSelection::rangeRects(int first, int last, std::optional<int> row,
                                              bool trimmed, double shift) const {
    if (const SectionLayout::Box* box = singleCard(first, last)) {
        // A missing or out-of-range row falls back to the whole frame.
        if (row && *row >= 0 && size_t(*row) < box->rows.size())
            return {moved(box->rows[size_t(*row)], shift)};
        return {moved(box->frame, shift)};
    }
    std::vector<QRectF> made;
    for (const Segment& segment : segments(first, last, trimmed, shift))
        made.emplace_back(segment.start, segment.line.top(), segment.end - segment.start,
                          segment.line.height());
    return made;
}

std::vector<QRectF> PageSelection::rects(int first, int last, std::optional<int> row,
                                         bool trimmed) const {
    // Viewport coordinates: the result is out of date as soon as the offset changes. The
    // pageRects() overloads pass 0 and survive scrolling.
    return rangeRects(first, last, row, trimmed, offset_);
}

std::vector<QRectF> PageSelection::pageRects(const WordRange& range, bool trimmed) const {
    return rangeRects(range.first, range.last, range.row, trimmed, 0);
}

std::vector<QRectF> PageSelection::pageRects(int first, int last) const {
    return rangeRects(first, last, std::nullopt, false, 0);
}

std::vector<PageSelection::Underline> PageSelection::underlines(const WordRange& range,
                                                                bool trimmed) const {
    std::vector<Underline> made;
    if (singleCard(range.first, range.last)) {
        // A card has no baseline, so its underline runs along the bottom edge; words get theirs 4
        // below the baseline.
        for (const QRectF& rect : pageRects(range, trimmed))
            made.push_back({rect.left(), rect.width(), rect.bottom()});
        return made;
    }
    for (const Segment& segment : segments(range.first, range.last, trimmed, 0))
        made.push_back({segment.start, segment.end - segment.start, segment.baseline + 4});
    return made;
}

std::optional<QRectF> PageSelection::firstLineRect(int sentence) const {
    const ReadingPlan* plan = plan_();
    if (!plan || !layout_ || sentence < 0 || sentence >= int(plan->sentences.size()))
        return std::nullopt;
    const IndexRange tokens = plan->sentences[size_t(sentence)].tokens;
    if (tokens.isEmpty())
        return std::nullopt;
    // Only sentences that begin in running text have a first line; one that begins in a card gives
    // nothing.
    const SectionLayout::Box* box = layout_->boxContaining(tokens.lower);
    if (!box || box->lines.isEmpty())
        return std::nullopt;
    const std::vector<QRectF> found = pageRects(tokens.lower, tokens.upper - 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace lumera
