/*
 * Shows one line above the page: a number, the titles and the time left in the section. `line`
 * works out the texts from the session; the widget stores the result whenever the session, the
 * reading pace or the scroll offset changes, and asks for a repaint. Painting gives the number and
 * the time their full widths first and fits the titles into what remains. The static methods need
 * no widget, so the texts and the fitting can be had without one.
 */
#include "panes/RunningHead.h"

#include "panes/OutlineLabels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace lumera {

namespace {

// Pads with zeros: 3 becomes "03", while 12 and 120 stay as they are.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Counts from `from` up to but not including `to`, kept within the plan's tokens; tokens that are
// not words are skipped, and a reversed range gives 0.
int wordsBetween(const ReadingPlan& plan, int from, int to) {
    int words = 0;
    for (int token = std::max(0, from); token < to && token < int(plan.tokens.size()); ++token)
        words += plan.tokens[std::size_t(token)].isWord() ? 1 : 0;
    return words;
}

// The page shows the title already: a heading box of that text lies in the viewport.
bool titleOnScreen(const ReaderSession& session, const QString& title) {
    const auto& layout = session.layout();
    if (!layout)
        return false;
    // The scroll is reached through a non-const accessor; nothing but its offset is read here.
    auto& mutableSession = const_cast<ReaderSession&>(session);
    const double offset = mutableSession.scroll().offset();
    const double viewport = session.pageViewport();
    const auto& blocks = session.item().document.blocks;
    for (const auto& box : layout->boxes) {
        if (!box.kind.isHeading())
            continue;
        // A partly visible heading counts: at offset 500 a box from 480 to 510 is on screen, one
        // that ends at 500 is not. The block's index is checked before it is used to look up the
        // text.
        if (box.frame.bottom() > offset && box.frame.top() < offset + viewport &&
            box.block >= 0 && box.block < int(blocks.size()) &&
            blocks[std::size_t(box.block)].text() == title)
            return true;
    }
    return false;
}

QString fittedOrNothing(const QString& titles, double room) {
    const TextStyle caps = TextStyle::caps();
    if (caps.width(caps.shown(titles)) <= room)
        return titles;
    // If the first word and an ellipsis fit, the whole text comes back uncut, and the caller must
    // still elide it. An empty result means that not even this much fits.
    const QString first = titles.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return caps.width(caps.shown(first + QStringLiteral("…"))) <= room ? titles : QString();
}

// `text` elided at its end to `room`, kept only when its first word still shows.
QString elidedKeepingFirstWord(const QString& text, double room) {
    const TextStyle caps = TextStyle::caps();
    if (caps.width(caps.shown(text)) <= room)
        return text;
    if (fittedOrNothing(text, room).isEmpty())
        return QString();
    // Elided as drawn: in capitals, which are wider.
    return QFontMetricsF(caps.font()).elidedText(caps.shown(text), Qt::ElideRight, room);
}

} // namespace

TokenRange RunningHead::shownRange(const ReaderSession& session) {
    if (const auto shown = session.shownTokens())
        return *shown;
    // Before the session knows which tokens are shown, the single token at the position stands for
    // the page.
    return TokenRange{session.position(), session.position() + 1};
}

std::optional<RunningHead::Line> RunningHead::line(const ReaderSession& session) {
    const TokenRange range = shownRange(session);
    // The first shown token picks the section; the end of the range decides how much of it is
    // left.
    const int first = range.lower, end = range.upper;
    const int pace = session.readingTime().pace().wordsAMinute();
    if (const auto& outline = session.outline()) {
        const auto place = outline->section(first);
        // A place without both a chapter and a section falls through to the plan's own sections
        // below.
        if (place && place->chapter && place->section) {
            const auto& chapter = *place->chapter;
            const auto& section = *place->section;
            const int upper = section.tokens.upper;
            // The start is capped at the section's end. With a section up to token 1200, a page
            // ending at 1000 asks for 1000 to 1200; one ending at 1300 asks for the empty range
            // 1200 to 1200.
            const int left = outline->wordsFrom(std::min(upper, end), upper);
            // A numbered chapter shows its number separately, so its bare title is enough; others
            // take their label from the outline.
            const QString chapterTitle =
                chapter.number ? chapter.title : chapterLabel(chapter, outline->parts);
            // A section named like its chapter is left out, both in the line and in the spoken
            // text, so the name does not come twice.
            const bool same = section.title == chapterTitle;
            Line made;
            QString spoken;
            if (chapter.number) {
                // The total counts the numbered chapters alone, to match the number before the
                // slash.
                const int count = int(outline->numbered().size());
                made.number = QString::number(*chapter.number) + QStringLiteral(" / ") +
                              QString::number(count);
                spoken = QStringLiteral("Chapter ") + QString::number(*chapter.number) +
                         QStringLiteral(" of ") + QString::number(count) + QStringLiteral(", ");
            }
            made.title = chapterTitle;
            if (!same)
                made.section = section.title;
            made.time = left < 1 ? QStringLiteral("Section end")
                                 : minutesLabel(minutesOf(left, pace)) + QStringLiteral(" left in section");
            made.spoken = spoken + chapterTitle + (same ? QString() : QStringLiteral(", ") + section.title);
            return made;
        }
    }
    const auto& plan = session.plan();
    const auto* section = plan.section(first);
    if (!section)
        return std::nullopt;
    const int left = end >= section->tokens.upper ? 0 : wordsBetween(plan, end, section->tokens.upper);
    const QString title = plan.label(*section, 6);
    const int count = int(plan.sections.size());
    Line made;
    made.number = twoDigits(section->index + 1) + QStringLiteral(" / ") + twoDigits(count);
    // The title is left blank while its heading is on screen, but the spoken text below keeps it.
    made.title = titleOnScreen(session, title) ? QString() : title;
    made.time = left < 1 ? QStringLiteral("Section end")
                         : minutesOnly(minutesOf(left, pace)) + QStringLiteral(" left in section");
    made.spoken = QStringLiteral("Section ") + QString::number(section->index + 1) +
                  QStringLiteral(" of ") + QString::number(count) + QStringLiteral(": ") + title;
    return made;
}

QString RunningHead::fitted(const QString& titles, double room) { return fittedOrNothing(titles, room); }

const QString RunningHead::separator = QStringLiteral("  \u203A  ");

RunningHead::Titles RunningHead::fittedTitles(const QString& title,
                                              const std::optional<QString>& section, double room) {
    const TextStyle caps = TextStyle::caps();
    if (!section || section->isEmpty())
        return {elidedKeepingFirstWord(title, room), QString()};
    // The separator's width comes off before the two titles share the room.
    const double available = room - caps.width(caps.shown(separator));
    const double titleWidth = caps.width(caps.shown(title));
    const double sectionWidth = caps.width(caps.shown(*section));
    double titleRoom = titleWidth;
    if (titleWidth + sectionWidth > available) {
        const double half = available / 2;
        // With 300 available, widths of 100 and 260 get 100 and 200, and widths of 200 and 120 get
        // 180 and 120: a title within its half keeps its full width and the other takes the rest.
        // Two of 200 get 150 each.
        titleRoom = titleWidth <= half ? titleWidth : sectionWidth <= half ? available - sectionWidth : half;
    }
    Titles made{elidedKeepingFirstWord(title, titleRoom),
                elidedKeepingFirstWord(*section, available - titleRoom)};
    // A title that cannot show even its first word leaves the whole room to the other.
    if (made.title.isEmpty())
        return {QString(), elidedKeepingFirstWord(*section, room)};
    // Without a section no separator is drawn, so the title is fitted again to the full room.
    if (made.section.isEmpty())
        return {elidedKeepingFirstWord(title, room), QString()};
    return made;
}

RunningHead::RunningHead(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("HubRunningHead"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The text is drawn in the upper `lineHeight`; the other 12 stay empty beneath it.
    setFixedHeight(lineHeight + 12);
    // Runs on every session change, whatever the field, and once at the end of the constructor for
    // the first text. The session may be gone by then, hence the guard.
    const auto refresh = [this] {
        if (!session_)
            return;
        shown_ = line(*session_);
        setAccessibleName(shown_ ? shown_->spoken : QString());
        update();
    };
    connect(&session, &ReaderSession::changed, this, refresh);
    // The minutes left are counted at the reader's pace.
    connect(&session.readingTime(), &ReadingTime::changed, this, refresh);
    // Scrolling can bring the section's heading into view or take it away, which decides whether
    // the title is repeated here.
    connect(&session.scroll(), &SectionScroll::offsetChanged, this, refresh);
    refresh();
}

void RunningHead::paintEvent(QPaintEvent*) {
    if (!shown_)
        return;
    QPainter painter(this);
    const TextStyle caps = TextStyle::caps();
    TextStyle strong = caps;
    strong.weight = TextStyle::Weight::semibold;
    const QColor secondary = Palette::color(Palette::secondary);
    const bool book = session_ && session_->outline().has_value();
    const double spacing = book ? 8 : 12;
    const double timeWidth = caps.width(caps.shown(shown_->time)) + 1;
    double x = 0;
    const QRectF lineBox(0, 0, width(), lineHeight);
    if (!shown_->number.isEmpty()) {
        // In "02 / 07" the slash is at 3, so `left(2)` gives "02" in the strong style and `mid(2)`
        // gives " / 07" in the plain one. With an outline the whole number is strong.
        const int slash = shown_->number.indexOf(QLatin1Char('/'));
        const QString own = book ? shown_->number : shown_->number.left(slash - 1);
        const double ownWidth = strong.width(own) + 1;
        strong.draw(painter, QRectF(x, 0, ownWidth, lineHeight), own, Palette::color(Palette::ink),
                    Qt::AlignLeft | Qt::AlignTop, Qt::ElideNone);
        x += ownWidth;
        if (!book) {
            const QString rest = shown_->number.mid(slash - 1);
            const double restWidth = caps.width(rest) + 1;
            caps.draw(painter, QRectF(x, 0, restWidth, lineHeight), rest, secondary,
                      Qt::AlignLeft | Qt::AlignTop, Qt::ElideNone);
            x += restWidth;
        }
        x += spacing;
    }
    // A width of 700 with `x` at 60 and a time 120 wide leaves 700 - 60 - 120 - 8 = 512; the 8
    // keeps the titles clear of the time. A narrow widget gives 0, not a negative room.
    const double room = std::max(0.0, width() - x - timeWidth - 8);
    if (!shown_->title.isEmpty()) {
        const Titles fits = fittedTitles(shown_->title, shown_->section, room);
        // Each call moves `x` on by the width it drew, so the calls must stay in reading order.
        const auto drawn = [&](const QString& text, const QColor& color) {
            const double w = caps.width(caps.shown(text)) + 1;
            caps.draw(painter, QRectF(x, 0, w, lineHeight), text, color, Qt::AlignLeft | Qt::AlignTop,
                      Qt::ElideNone);
            x += w;
        };
        if (!fits.title.isEmpty())
            drawn(fits.title, secondary);
        if (!fits.title.isEmpty() && !fits.section.isEmpty())
            drawn(separator, Palette::color(Palette::rule));
        if (!fits.section.isEmpty())
            drawn(fits.section, secondary);
    }
    // Aligned to the right edge, apart from `x`, so the time stays in place when the titles are
    // shortened or missing.
    caps.draw(painter, QRectF(width() - timeWidth, 0, timeWidth, lineHeight), shown_->time, secondary,
              Qt::AlignRight | Qt::AlignTop, Qt::ElideNone);
    Q_UNUSED(lineBox);
}

} // namespace lumera
