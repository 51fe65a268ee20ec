/*
 * Gathers the marks of the page into one list and paints them. marks reads the session, the page
 * selection and the margin's state and adds each kind in turn through Layers; paint draws the list
 * from first to last, so a later mark lies over an earlier one.
 */
#include "canvas/PageMarks.h"

#include "reader/ReaderSession.h"
#include "Reading/TermUse.h"

#include <QPainter>

namespace lumera::PageMarks {

namespace {

constexpr double blockOpacity = 0.1;
constexpr double claimOpacity = 0.12;
constexpr double noteOpacity = 0.15;
constexpr double pointOpacity = 0.22;
constexpr double strikeOpacity = 0.75;

// Collects marks in the order of the calls and drops those without a shape on the page, so each
// entry in `made` has something to draw. It keeps a reference to the page, which must outlive it.
class Layers {
public:
    Layers(const PageSelection& page) : page(page) {}

    void wash(const WordRange& range, Palette::Member colour, double opacity) {
        add(Mark::Shape::wash, colour, opacity, page.pageRects(range, false));
    }
    // An absent range adds nothing, so callers can pass an optional selection or lookup without
    // testing it.
    void wash(const std::optional<WordRange>& range, Palette::Member colour, double opacity) {
        if (range)
            wash(*range, colour, opacity);
    }
    // The strike is a filled strip 1 point tall from the middle of each line: a line from 100 to
    // 120 is struck from 110 to 111.
    void strike(const WordRange& range, Palette::Member colour, double opacity) {
        std::vector<QRectF> lines;
        for (const QRectF& rect : page.pageRects(range, false))
            lines.emplace_back(rect.left(), rect.center().y(), rect.width(), 1);
        add(Mark::Shape::strike, colour, opacity, std::move(lines));
    }
    // Dotted marks fill `spans` where the others fill `rects`; paint relies on the shape to know
    // which to read.
    void dotted(const WordRange& range, Palette::Member colour, bool trimmed) {
        Mark mark{Mark::Shape::dotted, colour, 1, {}, page.underlines(range, trimmed)};
        if (!mark.spans.empty())
            made.push_back(std::move(mark));
    }
    void add(Mark::Shape shape, Palette::Member colour, double opacity, std::vector<QRectF> rects) {
        if (!rects.empty())
            made.push_back({shape, colour, opacity, std::move(rects), {}});
    }

    const PageSelection& page;
    std::vector<Mark> made;
};

// An id that the plan does not know gives no range, and the wash is then left out.
std::optional<WordRange> sentenceRange(const ReadingPlan& plan, const QString& id) {
    const ReadingPlan::Sentence* sentence = plan.sentence(id);
    return sentence ? wordRange(plan, sentence->index) : std::nullopt;
}

} // namespace

// The result is empty when no claim is shown, when there are no citations, or when the reading
// position is in no section. Only the current section is searched, and the sentences come in
// reading order.
std::vector<int> shownClaimSentences(const ReaderSession& session) {
    std::vector<int> shown;
    const auto& claim = session.sourcePane().shownClaim();
    const auto& citations = session.citations();
    if (!claim || !citations)
        return shown;
    const ReadingPlan::Section* section = session.plan().section(session.position());
    if (!section)
        return shown;
    // The upper end is not included: 12 to 15 looks at sentences 12, 13 and 14.
    for (int s = section->sentences.lower; s < section->sentences.upper; ++s)
        if (const auto found = citations->claimOnSentence(s); found && found->id == *claim)
            shown.push_back(s);
    return shown;
}

std::vector<Mark> marks(const ReaderSession& session, const PageSelection& page,
                        const MarginMarks& margin) {
    const ReadingPlan& plan = session.plan();
    // The order of the calls below is the order of painting. Moving one changes which colour ends
    // on top where marks overlap.
    Layers layers(page);
    const auto& layout = page.layout();
    // The block's frame comes from the layout, so without a layout, or with a block that has no
    // box in it, there is no wash.
    if (const auto block = session.markedBlock(); block && layout)
        if (const SectionLayout::Box* box = layout->boxOf(*block))
            layers.add(Mark::Shape::wash, Palette::claude, blockOpacity, {box->frame.toRectF()});
    for (const WordRange& range : session.highlights().ranges())
        if (page.isOnPage(range))
            layers.wash(range, Palette::highlight, 1);
    for (int sentence : shownClaimSentences(session))
        layers.wash(wordRange(plan, sentence), Palette::claude, claimOpacity);
    // The spoken range is first turned into a token, and that one token is washed as a range that
    // starts and ends on it.
    if (const auto& spoken = session.readAloud().spoken())
        if (const auto token = session.readAloud().token(spoken->key, spoken->range))
            layers.wash(wordRange(plan, *token, *token, std::nullopt), Palette::warm, pointOpacity);
    for (const ReadingPlan::TermUse& use : session.keyIdeas().termGlosses())
        layers.dotted(use.words, Palette::noteSecondary, true);
    const bool threadMarks = margin.show != MarginMarks::Show::off && !margin.inChat;
    if (threadMarks)
        for (const MarginMarks::Thread& thread : margin.threads) {
            // The range must be tested here, because both branches below read it.
            if (!thread.range || !thread.showsMark)
                continue;
            // A focused or hovered thread gets a wash in place of its dots, whichever way threads
            // are shown. The others get dots only when `show` is `margin`.
            if (thread.id == margin.focused || thread.id == margin.hovered)
                layers.wash(*thread.range, Palette::claude, noteOpacity);
            else if (margin.show == MarginMarks::Show::margin)
                layers.dotted(*thread.range, Palette::claude, false);
        }
    if (threadMarks)
        for (const WordRange& range : margin.compared)
            if (page.isOnPage(range))
                layers.strike(range, Palette::claude, strikeOpacity);
    // From here on the marks do not depend on threadMarks, so the words asked about and the
    // selection stay visible when thread marks are off or the margin is in chat.
    layers.wash(margin.asking, Palette::claude, noteOpacity);
    layers.wash(page.selection(), Palette::warm, pointOpacity);
    if (margin.citeSentence)
        layers.wash(wordRange(plan, *margin.citeSentence), Palette::claude, pointOpacity);
    if (margin.citeHoverSentence)
        layers.wash(sentenceRange(plan, *margin.citeHoverSentence), Palette::claude, pointOpacity);
    if (const auto idea = session.keyIdeas().lit())
        layers.wash(wordRange(plan, *idea), Palette::claude, pointOpacity);
    for (const QString& id : margin.figureCite)
        layers.wash(sentenceRange(plan, id), Palette::claude, pointOpacity);
    // `made` is a member, so without the move the list would be copied.
    return std::move(layers.made);
}

void paint(QPainter& painter, const std::vector<Mark>& marks) {
    painter.save();
    for (const Mark& mark : marks) {
        // A mark holds a palette member and an opacity, and the colour is looked up at each paint.
        const QColor colour = Palette::color(mark.colour, mark.opacity);
        if (mark.shape == Mark::Shape::dotted) {
            QPen pen(colour, 1, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
            // Round caps add half a pen width at both ends, so a dash of 0.5 shows as a dot 1.5
            // long with a gap of 2, repeating every 3.5 points.
            pen.setDashPattern({0.5, 3}); // in pen widths, which are 1 pt
            pen.setMiterLimit(10);
            painter.setPen(pen);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const PageSelection::Underline& span : mark.spans)
                painter.drawLine(QPointF(span.x, span.y), QPointF(span.x + span.width, span.y));
            // Dotted marks have no rects, so the fill below is for washes and strikes.
            continue;
        }
        for (const QRectF& rect : mark.rects)
            painter.fillRect(rect, colour);
    }
    painter.restore();
}

} // namespace lumera::PageMarks
