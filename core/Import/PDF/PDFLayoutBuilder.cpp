#include "Import/PDF/PDFLayoutBuilder.h"

#include "Import/PDF/PDFPageReader.h"
#include "Import/PDF/PDFPageSlices.h"
#include "Model/Graphemes.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <latch>
#include <thread>

namespace lumera {

namespace {

using Case = PDFLayoutKind::Case;

bool isClosing(QChar c) {
    static const QString closing = QStringLiteral(".!?:;\"\u201D\u2019)]");
    return closing.contains(c);
}

// Whether the line's trimmed text ends with closing punctuation.
bool endsSentence(const PDFLine& line) {
    const QString t = PDFPageReader::trimmedText(line.text());
    return !t.isEmpty() && isClosing(t.back());
}

bool isSmall(const PDFLine& line, double body) {
    return line.size <= 0.92 * body;
}

QString plainHyphens(QString text) {
    // Most text has neither: one look for both before any change.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c == u'\u2010' || c == u'\u2011'; }))
        return text;
    text.replace(u'\u2010', u'-');
    text.replace(u'\u2011', u'-');
    return text;
}

QString joined(const std::vector<Run>& runs) {
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

} // namespace

void PDFLayout::blocks(DocumentBuilder& into) const {
    blocks(prepared(), into);
}

namespace {

// How many of a piece's first pages the builder of the pieces before it may go on into, to
// meet it carrying the same: a paragraph across the edge takes a page, a list or notes more.
constexpr std::size_t pagesToMeet = 8;
// Fewer cores than this build the blocks whole.
constexpr int fewestThreadsForPieces = 4;

void takeBlocks(std::vector<Block>& from, std::size_t first, std::vector<Block>& into) {
    if (into.empty() && first == 0) {
        into = std::move(from);
        return;
    }
    into.insert(into.end(), std::make_move_iterator(from.begin() + std::ptrdiff_t(first)),
                std::make_move_iterator(from.end()));
}

} // namespace

void PDFLayout::blocks(std::vector<Page> prepared, DocumentBuilder& into) const {
    // A long document is built in pieces of pages side by side, each piece from nothing.
    // What a piece made is kept from the first page where the builder of the pieces before
    // it, going on into it, carries what the piece's own builder carried there: from then on
    // the two make the same blocks. Should they not meet within its first pages, that builder
    // builds the rest of the piece again. On two or three cores the one beside the builder
    // is taken by letting go of the read document: pieces there would only take turns.
    const std::vector<PDFPageSlices::Slice> slices =
        PDFPageSlices::of(prepared.size(), threads >= fewestThreadsForPieces ? threads : 1);
    std::vector<Builder::PagePtr> pages;
    pages.reserve(prepared.size());
    for (Page& page : prepared)
        pages.push_back(std::make_shared<const Page>(std::move(page)));
    prepared = {};

    struct Piece {
        explicit Piece(const PDFLayout& layout) : builder(layout) {}
        Builder builder;
        std::vector<Builder::PagePtr> held; // its pages, for building them again
        // Before each of its first pages: what its builder carried and how many blocks it had made.
        std::vector<std::pair<PDFLayoutCarried, std::size_t>> met;
    };
    std::vector<Piece> pieces;
    pieces.reserve(slices.size());
    for (std::size_t k = 0; k < slices.size(); ++k) {
        Piece& piece = pieces.emplace_back(*this);
        if (k == 0) continue;
        const std::size_t begin = slices[k].begin;
        piece.held.assign(pages.begin() + std::ptrdiff_t(begin), pages.begin() + std::ptrdiff_t(slices[k].end));
        // As the builder before it would stand, but for what it made.
        piece.builder.lastPage = pages[begin - 1];
        if (begin >= 2) piece.builder.markers = pages[begin - 2]->notes;
        piece.builder.markers.insert(pages[begin - 1]->notes.begin(), pages[begin - 1]->notes.end());
    }

    std::latch built(std::ptrdiff_t(slices.size()) - 1);
    std::latch combined(1);
    // Counted down however the building ends: the threads wait for it before they are joined.
    struct Release {
        std::latch& latch;
        ~Release() { latch.count_down(); }
    };
    {
        std::vector<std::jthread> beside;
        beside.reserve(slices.size() - 1);
        const Release release{combined};
        for (std::size_t k = 1; k < slices.size(); ++k)
            beside.emplace_back([&, k] {
                Piece& piece = pieces[k];
                for (std::size_t i = 0; i < piece.held.size(); ++i) {
                    if (i < pagesToMeet) piece.met.emplace_back(piece.builder.carried(), piece.builder.builder.blocks.size());
                    piece.builder.add(piece.held[i]);
                }
                built.count_down();
                // Its pages are freed here, beside the joining.
                combined.wait();
                piece.held = {};
            });
        // Each page of the first piece is freed once the builder is past it: freed on a
        // thread beside the building, its lines made the builder wait on the allocator longer
        // than freeing them takes.
        for (std::size_t i = slices.front().begin; i < slices.front().end; ++i)
            pieces.front().builder.add(std::exchange(pages[i], nullptr));
        pages = {};
        built.wait();

        Builder* current = &pieces.front().builder;
        std::size_t made = 0; // blocks of `current` made before it met the builder before it
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            Piece& next = pieces[k];
            std::size_t i = 0;
            for (; i < next.met.size() && current->carried() != next.met[i].first; ++i)
                current->add(next.held[i]);
            if (i < next.met.size()) {
                takeBlocks(current->builder.blocks, made, into.blocks);
                current = &next.builder;
                made = next.met[i].second;
            } else {
                for (; i < next.held.size(); ++i)
                    current->add(next.held[i]);
            }
        }
        current->flushHeading();
        current->close();
        current->flushNotes();
        takeBlocks(current->builder.blocks, made, into.blocks);
    }
}

double PDFLayout::Builder::lineStep(double size) const {
    return layout.pitch * std::max(1.0, size) / std::max(1.0, layout.body);
}

void PDFLayout::Builder::openBlock(const Kind& kind, const PDFLine& line, int page) {
    close();
    open = Open{kind, {line}, page, 0, false};
}

void PDFLayout::Builder::add(const PagePtr& page) {
    if (open && !open->lines.empty() && lastPage) {
        const PDFLine& last = open->lines.back();
        if (!reachesEdge(last, *lastPage) && endsSentence(last) && open->kind.which != Case::code) close();
    }
    markers = lastPage ? lastPage->notes : std::set<QString>();
    markers.insert(page->notes.begin(), page->notes.end());
    pageNotes = page->footnotes;
    for (const PDFItem& item : page->lines) {
        if (const PDFTable* table = item.table()) {
            flushHeading();
            // A table set at the top of a page or column stands between the halves of a
            // sentence: the paragraph stays open and reads on after it.
            const bool midSentence = open && !open->lines.empty() && open->kind.which != Case::code &&
                                     open->kind.which != Case::figure && !endsSentence(open->lines.back());
            if (!midSentence) close();
            builder.add(Block::Kind::table(table->rows, insideItem(table->frame, layout.body, page->index)), {});
        } else {
            add(*item.line(), page);
        }
    }
    flushHeading();
    lastPage = page;
    notes.insert(notes.end(), pageNotes.begin(), pageNotes.end());
    pageNotes.clear();
    if (!open) flushNotes();
}

void PDFLayout::Builder::add(const PDFLine& line, const PagePtr& pagePtr) {
    const Page& page = *pagePtr;
    const QString t = PDFPageReader::trimmedText(line.text());
    const int index = page.index;
    if (t.isEmpty()) return;

    if (isHeading(line, t, page)) {
        if (!headingLines.empty()) {
            const PDFLine& h = headingLines.back();
            const bool samePage = headingPage && headingPage->index == index;
            if (samePage && std::abs(h.size - line.size) <= 0.6 &&
                line.size * 1.2 > line.frame.top() - h.frame.bottom()) {
                headingLines.push_back(line);
                return;
            }
            if (samePage && headingLines.size() == 1 && PDFLayout::isLabel(h.text())) {
                headingLines.push_back(line);
                return;
            }
        }
        flushHeading();
        close();
        headingLines = {line};
        headingPage = pagePtr;
        return;
    }
    flushHeading();

    if (line.mono >= 0.6) {
        if (open && open->kind.which == Case::code) {
            if (open->page != index) {
                open->lines.push_back(line);
                open->page = index;
                return;
            }
            const PDFLine& p = open->lines.back();
            if (2.5 * lineStep(line.size) > line.frame.top() - p.frame.bottom()) {
                open->lines.push_back(line);
                return;
            }
        }
        openBlock({Case::code}, line, index);
        return;
    }

    if (PDFPageReader::isCaption(t) && !runsInto(line, page) && setApart(line)) {
        static const TextPattern figure(QStringLiteral("^(Figure|Fig\\.|Chart|Exhibit)"));
        openBlock({figure.foundIn(t) ? Case::figure : Case::paragraph}, line, index);
        return;
    }

    const auto [left, right] = column(line, page);
    const bool small = isSmall(line, layout.body);
    const std::optional<ListMarker> marker = PDFLayout::listMarker(t);
    if (marker) {
        const bool openEnds = open && (open->kind.which == Case::item || open->lines.empty() ||
                                       endsSentence(open->lines.back()));
        if (!open || !marker->ordinal || openEnds) {
            close(); // a block it ends may end the list too
            openBlock({Case::item, itemDepth(line, t, index)}, line, index);
            open->textStart = line.frame.left() + 1.2 * line.size;
            return;
        }
    }

    if (open && open->kind.which == Case::paragraph && open->lines.size() == 1 && !open->definition &&
        open->page == index && !small && isTerm(open->lines.front(), line, left, right)) {
        open->lines.push_back(line);
        open->definition = true;
        return;
    }

    if (open && !open->lines.empty() &&
        continues(*open, line, {small ? Case::quote : Case::paragraph}, open->lines.back(), left, right, page)) {
        open->lines.push_back(line);
        open->page = index;
        return;
    }
    openBlock({small ? Case::quote : Case::paragraph}, line, index);
}

std::pair<double, double> PDFLayout::Builder::column(const PDFLine& line, const Page& page) const {
    const double minX = line.frame.left(), maxX = line.frame.right();
    double left = minX;
    for (double l : page.lefts)
        if (l <= minX + 1.5) left = l; // ascending: the last one found is the largest
    std::optional<double> right;
    for (double r : page.rights)
        if (r >= maxX - 1.5) {
            right = r;
            break;
        }
    if (!right) right = page.rights.empty() ? maxX : std::max(maxX, page.rights.back());
    return {left, *right};
}

bool PDFLayout::Builder::reachesEdge(const PDFLine& line, const Page& page) const {
    return !layout.ragged && line.frame.right() >= column(line, page).second - 2 * line.size;
}

bool PDFLayout::Builder::runsInto(const PDFLine& line, const Page& page) const {
    if (!open || open->lines.empty()) return false;
    const Case kind = open->kind.which;
    if (kind != Case::item && kind != Case::paragraph && kind != Case::quote) return false;
    const PDFLine& p = open->lines.back();
    const double gap = line.frame.top() - p.frame.top();
    return open->page == page.index && !endsSentence(p) && gap > 0 && gap <= 1.3 * lineStep(line.size);
}

bool PDFLayout::Builder::setApart(const PDFLine& line) const {
    const bool bodyLike = line.family && line.italic < 0.5 && line.bold < 0.5 && layout.bodyFamily &&
                          *layout.bodyFamily == *line.family &&
                          std::abs(line.size - layout.body) <= 0.04 * layout.body;
    return !bodyLike;
}

bool PDFLayout::Builder::isTerm(const PDFLine& term, const PDFLine& line, double left, double right) const {
    const QString t = PDFPageReader::trimmedText(term.text());
    const double gap = line.frame.top() - term.frame.top();
    return term.frame.left() <= left + 0.3 * term.size && line.frame.left() > term.frame.left() + 0.8 * term.size &&
           term.frame.right() < right - 0.3 * (right - left) && !endsSentence(term) &&
           t.split(u' ', Qt::SkipEmptyParts).size() <= 6 && gap > 0 && gap <= 1.4 * lineStep(line.size);
}

bool PDFLayout::Builder::continues(const Open& o, const PDFLine& line, const Kind& kind, const PDFLine& p,
                                   double left, double right, const Page& page) const {
    const bool samePage = o.page == page.index;
    const double gap = line.frame.top() - p.frame.top();
    const double step = lineStep(line.size);
    const double x = line.frame.left();
    const bool pOpen = !endsSentence(p); // "unless p ends a sentence"
    switch (o.kind.which) {
    case Case::code:
        return false;
    case Case::figure:
        return samePage && kind.which == Case::paragraph && std::abs(line.size - p.size) < 0.6 && gap > 0 &&
               gap <= 1.15 * step && std::abs(line.italic - p.italic) < 0.5;
    case Case::item:
        if (samePage) {
            if (!(gap > 0 && gap <= 1.3 * step && std::abs(line.size - p.size) < 1)) return false;
            return x >= o.textStart - 0.6 * line.size || pOpen;
        }
        return x > left + 0.4 * line.size || pOpen;
    case Case::paragraph:
    case Case::quote:
        break;
    }
    if (kind.which != o.kind.which || std::abs(line.size - p.size) >= 0.8) return false;
    if (o.definition) {
        const bool indented = x > o.lines.front().frame.left() + 0.5 * line.size;
        return samePage ? indented && gap <= 1.3 * step : indented;
    }
    if (o.kind.which == Case::quote && samePage &&
        (line.text().startsWith(u'\u2014') || line.text().startsWith(u'\u2013')) &&
        1.5 * line.size > line.frame.top() - p.frame.bottom())
        return true;
    if (!samePage) return x <= left + 0.5 * line.size;
    if (gap < -line.size) return reachesEdge(p, page) || pOpen;
    if (!(gap > 0 && gap <= 1.3 * step)) return false;
    const bool pFull = p.frame.left() <= left + 0.3 * line.size && p.frame.right() >= right - 2 * line.size;
    if (x > left + 0.8 * line.size && pFull) return false;
    // Where every paragraph opens indented, the indent is itself a common edge of the page;
    // measured from a line at its column's edge that is full or ends a sentence, it still
    // starts a paragraph.
    const double pLeft = column(p, page).first;
    if (x > p.frame.left() + 0.8 * line.size && p.frame.left() <= pLeft + 0.3 * line.size &&
        (p.frame.right() >= right - 2 * line.size || !pOpen))
        return false;
    return p.frame.right() >= right - std::max(4 * line.size, 0.25 * (right - left)) || pOpen;
}

void PDFLayout::Builder::close() {
    if (!open) return;
    const Open block = std::move(*open);
    open.reset();
    std::optional<int> inItem;
    if (block.kind.which == Case::item) {
        listAt = Place{block.page, block.lines.back().frame.top()};
    } else if (!block.lines.empty()) {
        // Measured from the block's leftmost line: a paragraph's indented opening alone is no item's edge.
        QRectF frame = block.lines.front().frame;
        for (const PDFLine& line : block.lines)
            frame.setLeft(std::min(frame.left(), line.frame.left()));
        frame.setBottom(block.lines.back().frame.bottom());
        inItem = insideItem(frame, block.lines.front().size, block.page, block.kind.which == Case::paragraph);
    }
    switch (block.kind.which) {
    case Case::code:
        builder.add(Block::Kind::code(std::nullopt, inItem),
                    {Run{PDFLayout::code(block.lines, layout.body), {}, std::nullopt}});
        break;
    case Case::figure: {
        QString caption;
        for (const PDFLine& line : block.lines)
            layout.joinOnto(caption, line.text());
        builder.add(Block::Kind::image(plainHyphens(PDFLayout::clean(caption)), inItem), {});
        break;
    }
    case Case::paragraph:
    case Case::quote:
    case Case::item: {
        std::vector<Run> runs;
        QString text;
        // The characters of `text`, kept as it grows: counted anew each line, a paragraph cost
        // time quadratic in its length. While each of its units is a character, so is each of
        // the joined text's, and its length is its count.
        qsizetype textCount = 0;
        bool textUnitsAreCharacters = true;
        bool dropped = false;
        std::optional<qsizetype> termLength;
        if (block.definition) {
            bool ignored = false;
            termLength = Graphemes::count(joined(PDFLayout::trimmed(PDFLayout::runs(block.lines.front(), markers, ignored))));
        }
        for (const PDFLine& line : block.lines) {
            std::vector<Run> r = PDFLayout::runs(line, markers, dropped);
            if (block.kind.which == Case::item && runs.empty()) r = PDFLayout::droppingMarker(std::move(r));
            r = PDFLayout::trimmed(std::move(r));
            const QString lt = joined(r);
            if (lt.isEmpty()) continue;
            const bool lineUnitsAreCharacters = Graphemes::unitsAreCharacters(lt);
            const qsizetype lc = lineUnitsAreCharacters ? lt.size() : Graphemes::count(lt);
            if (text.isEmpty()) {
                runs = std::move(r);
                text = lt;
                textCount = lc;
                textUnitsAreCharacters = lineUnitsAreCharacters;
                continue;
            }
            textUnitsAreCharacters = textUnitsAreCharacters && lineUnitsAreCharacters;
            if (termLength && !runs.empty() && textCount == *termLength) {
                for (Run& run : runs)
                    run.marks = Marks();
                runs.push_back(Run{QStringLiteral(": "), {}, std::nullopt});
                runs.insert(runs.end(), std::make_move_iterator(r.begin()),
                            std::make_move_iterator(r.end()));
                text += QStringLiteral(": ");
                text += lt;
                textCount = textUnitsAreCharacters ? text.size() : Graphemes::count(text);
                continue;
            }
            const qsizetype tc = textCount;
            layout.joinOnto(text, lt);
            const qsizetype jc = textUnitsAreCharacters ? text.size() : Graphemes::count(text);
            if (jc - lc > tc) {
                runs.push_back(Run{QStringLiteral(" "), {}, std::nullopt});
            } else if (jc - lc < tc && !runs.empty()) {
                QString& last = runs.back().text;
                last.chop(1);
                if (last.isEmpty()) runs.pop_back();
            }
            runs.insert(runs.end(), std::make_move_iterator(r.begin()),
                        std::make_move_iterator(r.end()));
            textCount = jc;
        }
        runs = PDFLayout::withoutBlockMarks(std::move(runs));
        for (Run& run : runs)
            run.text = plainHyphens(run.text);
        Block::Kind kind = Block::Kind::paragraph(inItem);
        if (block.definition)
            kind = Block::Kind::listItem(0);
        else if (block.kind.which == Case::quote)
            kind = Block::Kind::quote(inItem);
        else if (block.kind.which == Case::item) {
            const std::optional<ListMarker> marker = PDFLayout::listMarker(block.lines.front().text());
            kind = Block::Kind::listItem(block.kind.depth, marker ? marker->ordinal : std::nullopt);
        }
        builder.add(std::move(kind), std::move(runs));
        if (dropped) {
            notes.insert(notes.end(), pageNotes.begin(), pageNotes.end());
            pageNotes.clear();
        }
        break;
    }
    }
    flushNotes();
}

void PDFLayout::Builder::flushNotes() {
    for (const QString& note : notes)
        builder.add(Block::Kind::quote(), {Run{QStringLiteral("Note: "), Marks::strong, std::nullopt},
                                           Run{plainHyphens(PDFLayout::clean(note)), {}, std::nullopt}});
    notes.clear();
}

} // namespace lumera
