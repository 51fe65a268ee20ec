/*
 * Answers questions about a finished layout from its stored rectangles, without measuring text
 * again. Lookups by token go through place(), which gives indexes into boxes, lines and words;
 * lookups by point or height search the boxes or lines directly. They rely on boxes and lines
 * running downwards in token order and on the indexes matching the vectors, so places must be
 * rebuilt whenever those vectors change.
 */
#include "Reading/Layout/SectionLayout.h"
#include "Reading/WordRange.h"

#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// Joins the words from first to last into one strip of the line's full height, the spaces between
// them included. Words at x 10 to 30 and 35 to 60 give x 10 and width 50.
LayoutRect span(const SectionLayout::Line& line, const SectionLayout::Word& first,
                const SectionLayout::Word& last) {
    return {first.rect.left(), line.rect.top(), last.rect.right() - first.rect.left(),
            line.rect.height};
}

// 0 between low and high, otherwise how far outside: for 10 to 20, the value 7 gives 3 and 26
// gives 6.
double distance(double value, double low, double high) {
    if (value < low) return low - value;
    return std::max(0.0, value - high);
}

} // namespace

std::optional<SectionLayout::Place> SectionLayout::place(int token) const {
    if (!tokens.contains(token)) return std::nullopt;
    // Entry 0 belongs to the section's first token: with tokens from 40, token 43 is entry 3. The
    // size check keeps a record whose places was not filled from being read past its end.
    const size_t at = size_t(token - tokens.lower);
    return at < places.size() ? places[at] : std::nullopt;
}

const SectionLayout::Box* SectionLayout::boxOf(int block) const {
    for (const Box& box : boxes)
        if (box.block == block) return &box;
    return nullptr;
}

const SectionLayout::Box* SectionLayout::boxContaining(int token) const {
    const auto at = place(token);
    return at ? &boxes[size_t(at->box)] : nullptr;
}

const SectionLayout::Line* SectionLayout::lineContaining(int token) const {
    const auto index = lineIndexContaining(token);
    return index ? &lines[size_t(*index)] : nullptr;
}

std::optional<int> SectionLayout::lineIndexContaining(int token) const {
    const auto at = place(token);
    // A token in a card has a place but no line, so it gives nullopt just like a token outside the
    // section.
    return at ? at->line : std::nullopt;
}

std::optional<int> SectionLayout::lineIndexAtOrBelow(double y) const {
    if (lines.empty()) return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        if (y < lines[i].rect.bottom()) return int(i);
    return int(lines.size()) - 1;
}

// A word gives its own rectangle and ignores the row. Otherwise the asked row is used if it
// exists, then the media, then the whole frame.
std::optional<LayoutRect> SectionLayout::rect(int token, std::optional<int> row) const {
    const auto at = place(token);
    if (!at) return std::nullopt;
    if (at->line && at->word) return lines[size_t(*at->line)].words[size_t(*at->word)].rect;
    const Box& box = boxes[size_t(at->box)];
    if (row && *row >= 0 && *row < int(box.rows.size())) return box.rows[size_t(*row)];
    return box.media ? *box.media : box.frame;
}

std::vector<LayoutRect> SectionLayout::rects(int first, int last, std::optional<int> row) const {
    if (last < first) return {};
    // Only a single token can pick out a table row; over a longer range the row is ignored and the
    // card counts whole.
    if (first == last) {
        const auto at = place(first);
        if (at && !at->line) {
            const auto r = rect(first, row);
            return r ? std::vector<LayoutRect>{*r} : std::vector<LayoutRect>{};
        }
    }
    std::vector<LayoutRect> found;
    for (const Box& box : boxes) {
        // last is included but tokens.upper is one past the end, hence the two different
        // comparisons. A box with lower 10 and upper 15 overlaps 14...20 but not 15...20.
        if (!(box.tokens.lower <= last && first < box.tokens.upper)) continue;
        if (box.lines.isEmpty()) {
            found.push_back(box.media ? *box.media : box.frame);
            continue;
        }
        for (int l = box.lines.lower; l < box.lines.upper; ++l) {
            const Line& line = lines[size_t(l)];
            const Word* begin = nullptr;
            const Word* end = nullptr;
            for (const Word& word : line.words) {
                if (word.token < first || word.token > last) continue;
                if (!begin) begin = &word;
                end = &word;
            }
            if (begin) found.push_back(span(line, *begin, *end));
        }
    }
    return found;
}

std::vector<LayoutRect> SectionLayout::rects(const WordRange& range) const {
    return rects(range.first, range.last, range.row);
}

std::vector<LayoutRect> SectionLayout::sentenceRects(int sentence) const {
    std::vector<LayoutRect> found;
    for (const Line& line : lines) {
        const Word* begin = nullptr;
        const Word* end = nullptr;
        for (const Word& word : line.words) {
            // A word without a sentence never equals the number. The strip still covers it if it
            // stands between two matching words.
            if (word.sentence != sentence) continue;
            if (!begin) begin = &word;
            end = &word;
        }
        if (begin) found.push_back(span(line, *begin, *end));
    }
    return found;
}

// A binary search by height, which needs the lines sorted downwards without overlap. Top and left
// edges count as inside, bottom and right edges as outside, so a point on the edge shared by two
// lines belongs to the lower one. Between words or lines there is no answer; nearestWord() settles
// for the closest.
std::optional<int> SectionLayout::word(QPointF at) const {
    int low = 0;
    int high = int(lines.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const Line& line = lines[size_t(middle)];
        if (at.y() < line.rect.top()) {
            high = middle - 1;
        } else if (at.y() >= line.rect.bottom()) {
            low = middle + 1;
        } else {
            for (const Word& word : line.words)
                if (word.rect.left() <= at.x() && at.x() < word.rect.right()) return word.token;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<int> SectionLayout::nearestWord(QPointF to) const {
    const Line* best = nullptr;
    double bestDistance = 0;
    for (const Line& line : lines) {
        if (line.words.empty()) continue;
        const double d = distance(to.y(), line.rect.top(), line.rect.bottom());
        if (!best || d < bestDistance) {
            best = &line;
            bestDistance = d;
        } else if (line.rect.top() > to.y() && d > bestDistance) {
            // Lines further down are further away still, so the search can stop here.
            break;
        }
    }
    if (!best) return std::nullopt;
    const Word* nearest = nullptr;
    double nearestDistance = 0;
    for (const Word& word : best->words) {
        const double d = distance(to.x(), word.rect.left(), word.rect.right());
        if (!nearest || d < nearestDistance) {
            nearest = &word;
            nearestDistance = d;
        }
    }
    // Lines without words were passed over, so best has at least one word and nearest is set.
    return nearest->token;
}

std::optional<SectionLayout::Hit> SectionLayout::card(QPointF at) const {
    for (const Box& box : boxes) {
        if (!box.lines.isEmpty() || !box.frame.contains(at)) continue;
        // A separator is a card without tokens, so a point on it hits nothing.
        if (box.tokens.isEmpty()) return std::nullopt;
        Hit hit{box.tokens.lower, std::nullopt};
        for (size_t r = 0; r < box.rows.size(); ++r)
            if (box.rows[r].contains(at)) {
                hit.row = int(r);
                break;
            }
        return hit;
    }
    return std::nullopt;
}

std::optional<int> SectionLayout::firstToken() const {
    for (const Box& box : boxes)
        if (!box.tokens.isEmpty()) return box.tokens.lower;
    return std::nullopt;
}

std::optional<int> SectionLayout::lastToken() const {
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
        if (!box->tokens.isEmpty()) return box->tokens.upper - 1;
    return std::nullopt;
}

// Takes the first box that ends below atY, so a height in the gap between two boxes gives the
// start of the lower one. Under the last line of a text box but still within its frame, the loop
// runs on to the next box with tokens. Past everything, the last token answers.
std::optional<int> SectionLayout::token(double atY) const {
    for (const Box& box : boxes) {
        if (box.tokens.isEmpty() || !(atY < box.frame.bottom())) continue;
        if (box.lines.isEmpty()) return box.tokens.lower;
        for (int l = box.lines.lower; l < box.lines.upper; ++l) {
            const Line& line = lines[size_t(l)];
            if (atY < line.rect.bottom() && !line.words.empty()) return line.words.front().token;
        }
    }
    return lastToken();
}

double SectionLayout::top(int showing, const SectionExtent& in) const {
    // The first token scrolls to the very start, so that the lead above the page shows too.
    if (showing == firstToken()) return in.least();
    const auto r = rect(showing);
    if (!r) return in.least();
    // With a viewport of 800 the reading line is 280 down, so a word at y 1000 asks for offset
    // 720, which is then held within the extent.
    return in.clamped(r->top() - SectionExtent::readingLine * in.viewport);
}

double SectionLayout::lineTop(double at) const {
    if (at <= 0) return at;
    for (const Line& line : lines) {
        if (!(at < line.rect.bottom())) continue;
        // With a line from 100 to 120, 110 becomes 100, while 95 in the gap above it stays 95.
        return at >= line.rect.top() ? line.rect.top() : at;
    }
    return at;
}

std::optional<IndexRange> SectionLayout::tokensIn(double from, double to) const {
    std::optional<int> start;
    std::optional<int> end;
    // Boxes and lines are met in token order, so the first call fixes the start and each later one
    // moves the end.
    const auto count = [&](int first, int last) {
        if (!start) start = first;
        end = last;
    };
    for (const Box& box : boxes) {
        if (box.tokens.isEmpty()) continue;
        if (!(box.frame.bottom() > from && box.frame.top() < to)) continue;
        if (box.lines.isEmpty()) {
            count(box.tokens.lower, box.tokens.upper - 1);
            continue;
        }
        for (int l = box.lines.lower; l < box.lines.upper; ++l) {
            const Line& line = lines[size_t(l)];
            // Touching the band only at an edge does not count; a line partly inside counts with
            // all its words.
            if (line.rect.bottom() > from && line.rect.top() < to && !line.words.empty())
                count(line.words.front().token, line.words.back().token);
        }
    }
    if (!start || *end < *start) return std::nullopt;
    return IndexRange{*start, *end + 1};
}

} // namespace lumera
