/*
 * Turns one model index into a height and a painting of its row. What a row shows comes through
 * the model's roles, and nothing is kept between calls but one measured spacing. The height is the
 * gap above, the body and the gap below; the painters get just the body, the same rectangle that
 * click tests use. The measuring and painting functions repeat the same paddings, so a number
 * changed in one has to change in its partner, or text and bars leave the room measured for them.
 */
#include "panes/ContentsRowDelegate.h"

#include "panes/BookMeasures.h"
#include "panes/ContentsModel.h"
#include "panes/PaneParts.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

using ContentsKind = ContentsModel::Kind;

// The cast is unchecked: the index has to be valid and come straight from a ContentsModel. An
// index of a proxy model laid over it would be read as the wrong type.
const ContentsModel& contentsOf(const QModelIndex& index) {
    return *static_cast<const ContentsModel*>(index.model());
}

// Measures as the panes' labels do: a line's height rounded up, a natural width with one
// point to spare.
int contentsLineHeight(const TextStyle& style) {
    return int(std::ceil(style.line));
}

// Measures the text as `shown` gives it, the same form contentsDrawLine draws, so the width fits
// what is painted.
int contentsNaturalWidth(const TextStyle& style, const QString& words) {
    return int(std::ceil(style.width(style.shown(words)))) + 1;
}

// One line of text centred in a box of its rounded-up line height at `top`.
void contentsDrawLine(QPainter& painter, const TextStyle& style, const QRectF& box,
                      const QString& words, Palette::Member color,
                      Qt::TextElideMode elide = Qt::ElideRight) {
    // The style's line may be fractional while the box is whole: a line of 16.5 in a box of 17
    // starts 0.25 below the box's top.
    const double top = box.top() + (box.height() - style.line) / 2;
    style.draw(painter, QRectF(box.left(), top, box.width(), style.line), style.shown(words),
               Palette::color(color), Qt::AlignLeft | Qt::AlignVCenter, elide);
}

// Up to `most` lines from the top, the last one shortened at its end.
void contentsDrawWrapped(QPainter& painter, const TextStyle& style, const QRect& box,
                         const QString& words, Palette::Member color, int most) {
    const QString shown = style.shown(words);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    // Half of what the style's line has over the font's own height goes above the text: a line of
    // 20 with a font 16 high starts 2 lower. A font taller than the line gives a negative lead and
    // moves up.
    const double lead = (style.line - metrics.height()) / 2;
    painter.setFont(font);
    painter.setPen(Palette::color(color));
    QTextLayout layout(shown, font);
    layout.beginLayout();
    double y = box.top();
    for (int count = 0; count < most; ++count) {
        // An invalid line means the text is used up, so a short title ends the loop before `most`.
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        // True only when the lines run out before the text does. With `most` at 2 and 50
        // characters, a second line from 20 with 15 characters ends at 35, so it is shortened; one
        // that reaches 50 is drawn whole.
        const bool last = count == most - 1 && line.textStart() + line.textLength() < shown.size();
        if (last) {
            // Takes all the text from this line's start, not just what the line holds: the line's
            // own words fit the width and would get no ellipsis.
            const QString rest =
                metrics.elidedText(shown.mid(line.textStart()), Qt::ElideRight, box.width());
            painter.drawText(QPointF(box.left(), y + lead + metrics.ascent()), rest);
        } else {
            // The line adds its own position inside the layout when it draws, so that is taken off
            // here and `y` alone places it. The shortened text above is placed by its baseline
            // instead, hence the ascent there.
            line.draw(&painter, QPointF(box.left(), y + lead - line.y()));
        }
        // Steps by the unrounded line, as numberedLine multiplies it, so the drawn lines fill the
        // height measured for them.
        y += style.line;
    }
    layout.endLayout();
}

// The room a chapter row leaves between its line and its progress bar: the layouts'
// own spacing in this style, measured once.
int contentsStackSpacing() {
    // Runs on the first call, which has to come on the GUI thread with the application object
    // alive, since it builds widgets. Later calls return the same number.
    static const int spacing = [] {
        QWidget probe;
        auto* stack = new QVBoxLayout(&probe);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* first = new QHBoxLayout;
        auto* above = new QWidget(&probe);
        above->setFixedHeight(10);
        first->addWidget(above);
        auto* second = new QHBoxLayout;
        auto* below = new QWidget(&probe);
        below->setFixedHeight(10);
        second->addWidget(below);
        stack->addLayout(first);
        stack->addLayout(second);
        // At exactly the hinted height there is no spare room for the layout to spread between the
        // two rows, so the distance left is the spacing alone.
        probe.resize(100, stack->sizeHint().height());
        stack->activate();
        // QRect's bottom is its last row, not the one after it. With a spacing of 6 the upper
        // widget covers 0 to 9 and the lower starts at 16: 16 - 9 - 1 = 6.
        return below->geometry().top() - above->geometry().bottom() - 1;
    }();
    return spacing;
}

// Counted in the height of a section row with an action, so the chip centred there stays inside
// the row.
constexpr int chipHeight = 26;

// Has to add up what drawChip lays out: 12 before the title, 4 after it, the key cap with 8 around
// its word, and 6 at the end. A title of 40 and a key word of 28 give 12 + 40 + 4 + 36 + 6 = 98.
int chipWidth(const QString& title) {
    TextStyle style = TextStyle::small();
    style.weight = TextStyle::Weight::semibold;
    style.axisWeight.reset();
    const double cap = TextStyle::label().width(QStringLiteral("Space")) + 8;
    return int(std::ceil(12 + style.width(title) + 4 + cap + 6));
}

// The chip drawn as the panes' action chips are, at rest.
void drawChip(QPainter& painter, const QRectF& box, const QString& titleText) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::text));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    TextStyle title = TextStyle::small();
    title.weight = TextStyle::Weight::semibold;
    title.axisWeight.reset();
    const QColor ink = Palette::color(Palette::inverseText);
    const double titleWidth = title.width(titleText);
    title.draw(painter, QRectF(box.left() + 12, box.top(), titleWidth + 1, box.height()),
               titleText, ink);
    const TextStyle key = TextStyle::label();
    const QString space = QStringLiteral("Space");
    const double capWidth = key.width(space) + 8;
    // The cap is 2 taller than its text but stays at least 4 from the chip's top and bottom. In a
    // chip of 26 it can reach 18; a key line of 14 gives 16, which leaves 5 on either side.
    const double capHeight = std::min(box.height() - 8, key.line + 2);
    const QRectF cap(box.left() + 12 + titleWidth + 4, box.top() + (box.height() - capHeight) / 2,
                     capWidth, capHeight);
    painter.setBrush(Palette::color(Palette::inverseText, 0.18));
    painter.drawRoundedRect(cap, 4, 4);
    key.draw(painter, cap, space, ink, Qt::AlignCenter, Qt::ElideNone);
}

// Both numbers come from one calculation, so the width the title is painted at is the one its
// height was counted with.
struct ChapterLine {
    int titleWidth;
    int height; // of the line of number, title, minutes and check
};

// A numbered chapter's line: number, title on up to two lines, minutes and check.
ChapterLine numberedLine(const QModelIndex& index, int width) {
    const int numberWidth = int(BookMeasures::numberColumnWidth(contentsOf(index).outline()));
    const bool read = index.data(ContentsModel::ReadRole).toBool();
    const QString minutes = index.data(ContentsModel::MinutesRole).toString();
    // Takes off 12 of padding at either side, the number, 8 after it, 16 before the minutes, the
    // minutes, and for a read chapter 20 for the 12 wide check and its gap of 8. A read row of 300
    // with a number of 20 and minutes of 40 leaves 172 for the title.
    const int titleWidth = width - 24 - numberWidth - 8 - 16 -
                           contentsNaturalWidth(TextStyle::small(), minutes) - (read ? 20 : 0);
    const TextStyle title = PaneStyles::sectionTitle();
    // Rounds after multiplying: two lines of 20.4 take 41, not 42. The limit of 2 has to match the
    // one paintChapter hands to contentsDrawWrapped.
    const int titleHeight = int(std::ceil(
        title.line * wrappedLineCount(title, index.data().toString(), titleWidth, 2)));
    const int line = std::max({contentsLineHeight(TextStyle::body()), titleHeight,
                               contentsLineHeight(TextStyle::small()), read ? 12 : 0});
    return {titleWidth, line};
}

// Asked both when measuring and when painting, so the bar and its room come and go together.
// Progress of exactly 0 or 1 gives no bar, nor does a chapter without a number.
bool halfRead(const QModelIndex& index) {
    const double progress = index.data(ContentsModel::ProgressRole).toDouble();
    return index.data(ContentsModel::NumberRole).isValid() && progress > 0 && progress < 1;
}

int partLineHeight() {
    return std::max(contentsLineHeight(TextStyle::caps()), contentsLineHeight(TextStyle::small()));
}

// The row's own height, without the room around it.
int bodyHeight(const QModelIndex& index, int width) {
    switch (contentsOf(index).kind(index)) {
    case ContentsKind::part:
        // Room above the label, the text line, a gap, the rule and the room under it: a line of 16
        // makes a row of 53. paintPart places its pieces by the same 24 and 8.
        return 24 + partLineHeight() + 8 + 1 + 4;
    case ContentsKind::chapter: {
        if (!index.data(ContentsModel::NumberRole).isValid()) {
            const bool read = index.data(ContentsModel::ReadRole).toBool();
            return 7 + std::max({contentsLineHeight(PaneStyles::note()),
                                 contentsLineHeight(TextStyle::small()), read ? 12 : 0}) + 7;
        }
        const int line = numberedLine(index, width).height;
        // The bar's share is the stack spacing, 8 more and its own 3. With a line of 22 and a
        // spacing of 6, the row grows from 40 to 57 while the chapter is half read.
        return 9 + line + (halfRead(index) ? contentsStackSpacing() + 8 + 3 : 0) + 9;
    }
    case ContentsKind::section: {
        const bool current = index.data(ContentsModel::ActionRole).isValid();
        // 34 is the least height, 14 the box of the dot. As 34 exceeds both the dot's box and the
        // chip, only taller text makes a section row grow.
        return std::max({34, 14, contentsLineHeight(PaneStyles::note()),
                         contentsLineHeight(TextStyle::small()), current ? chipHeight : 0});
    }
    }
    return 0;
}

// A role without a value converts to 0, so such a row has no gap; a fraction is cut off.
int gapAbove(const QModelIndex& index) {
    return int(index.data(ContentsModel::GapAboveRole).toDouble());
}

void paintPart(QPainter& p, const QRect& body, const QModelIndex& index) {
    const TextStyle caps = TextStyle::caps();
    const TextStyle small = TextStyle::small();
    const int line = partLineHeight();
    const int top = body.top() + 24;
    // Put into capitals before it is measured, because capitals take a different width.
    const QString label = index.data().toString().toUpper();
    const QString minutes = index.data(ContentsModel::MinutesRole).toString();
    const int labelWidth = contentsNaturalWidth(caps, label);
    const int minutesWidth = contentsNaturalWidth(small, minutes);
    const int capsHeight = contentsLineHeight(caps);
    const int smallHeight = contentsLineHeight(small);
    contentsDrawLine(p, caps, QRectF(body.left(), top + (line - capsHeight) / 2, labelWidth, capsHeight),
                     label, Palette::text, Qt::ElideNone);
    const QVariant subtitle = index.data(ContentsModel::SubtitleRole);
    if (subtitle.isValid()) {
        const int left = body.left() + labelWidth + 8;
        // The 16 is a gap of 8 on each side of the subtitle: a row of 300 with a label of 60 and
        // minutes of 41 leaves 183. The floor of 24 keeps the width positive in a narrow row.
        const int width = std::max(24, body.width() - labelWidth - minutesWidth - 16);
        contentsDrawLine(p, caps, QRectF(left, top + (line - capsHeight) / 2, width, capsHeight),
                         subtitle.toString().toUpper(), Palette::secondary);
    }
    // QRect's right is its last column, so 1 is added to reach the true edge before the width is
    // taken off.
    contentsDrawLine(p, small,
                     QRectF(body.right() + 1 - minutesWidth, top + (line - smallHeight) / 2,
                            minutesWidth, smallHeight),
                     minutes, Palette::secondary, Qt::ElideNone);
    p.fillRect(QRect(body.left(), top + line + 8, body.width(), 1), Palette::color(Palette::softRule));
}

void drawCheck(QPainter& p, int left, int top) {
    Icons::draw(p, QRectF(left, top, 12, 12), QStringLiteral("checkmark"),
                Palette::color(Palette::read), 11);
}

void paintChapter(QPainter& p, const QRect& body, const QModelIndex& index) {
    const ContentsModel& model = contentsOf(index);
    const int numberWidth = int(BookMeasures::numberColumnWidth(model.outline()));
    const bool read = index.data(ContentsModel::ReadRole).toBool();
    const QString minutes = index.data(ContentsModel::MinutesRole).toString();
    const TextStyle small = TextStyle::small();
    const int minutesWidth = contentsNaturalWidth(small, minutes);
    const QVariant number = index.data(ContentsModel::NumberRole);
    const int right = body.right() + 1 - 12; // past the row's inner edge
    const int afterMinutes = right - (read ? 20 : 0);
    if (!number.isValid()) {
        const TextStyle note = PaneStyles::note();
        // Undoes the 7 above and below that bodyHeight added, which gives back the height of the
        // text line.
        const int line = body.height() - 14;
        const int top = body.top() + 7;
        // Starts where paintSection puts a section's dot, not where a numbered title starts, which
        // is 8 further in.
        const int left = body.left() + 12 + numberWidth;
        const int noteHeight = contentsLineHeight(note);
        contentsDrawLine(p, note,
                         QRectF(left, top + (line - noteHeight) / 2,
                                afterMinutes - minutesWidth - 16 - left, noteHeight),
                         index.data().toString(), Palette::text);
        contentsDrawLine(p, small,
                         QRectF(afterMinutes - minutesWidth, top, minutesWidth, contentsLineHeight(small)),
                         minutes, Palette::secondary, Qt::ElideNone);
        if (read) drawCheck(p, right - 12, top);
        return;
    }
    const bool open = index.data(ContentsModel::OpenRole).toBool();
    const bool current = index.data(ContentsModel::CurrentRole).toBool();
    // The fill goes down first, as everything after it is painted on top.
    if (open) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::color(Palette::rowFill));
        p.drawRoundedRect(QRectF(body), 10, 10);
    }
    // The body is as wide as the whole line, so this is the width bodyHeight measured with and the
    // title wraps the same way.
    const ChapterLine line = numberedLine(index, body.width());
    const int top = body.top() + 9;
    const int left = body.left() + 12;
    const TextStyle digits = TextStyle::body();
    contentsDrawLine(p, digits, QRectF(left, top, numberWidth, contentsLineHeight(digits)),
                     QString::number(number.toInt()), open || current ? Palette::text : Palette::secondary,
                     Qt::ElideNone);
    contentsDrawWrapped(p, PaneStyles::sectionTitle(),
                        QRect(left + numberWidth + 8, top, line.titleWidth, line.height),
                        index.data().toString(), Palette::strong, 2);
    contentsDrawLine(p, small,
                     QRectF(afterMinutes - minutesWidth, top, minutesWidth, contentsLineHeight(small)),
                     minutes, Palette::secondary, Qt::ElideNone);
    if (read) drawCheck(p, right - 12, top);
    if (!halfRead(index)) return;
    const double progress = index.data(ContentsModel::ProgressRole).toDouble();
    // Runs from the title's left edge to the row's inner right edge, under the minutes and the
    // check too.
    const QRectF track(left + numberWidth + 8, top + line.height + contentsStackSpacing() + 8,
                       right - (left + numberWidth + 8), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::color(Palette::softRule));
    p.drawRoundedRect(track, 1.5, 1.5);
    p.setBrush(Palette::color(Palette::text));
    // Never narrower than 3, which keeps the ends round: progress of 0.005 on a track of 200 would
    // be 1 wide and is drawn as 3.
    p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(3.0, track.width() * progress), 3),
                      1.5, 1.5);
}

void paintSection(QPainter& p, const QRect& body, const QModelIndex& index) {
    const int numberWidth = int(BookMeasures::numberColumnWidth(contentsOf(index).outline()));
    const bool current = index.data(ContentsModel::CurrentRole).toBool();
    const bool read = index.data(ContentsModel::ReadRole).toBool();
    const QVariant action = index.data(ContentsModel::ActionRole);
    const QString minutes = index.data(ContentsModel::MinutesRole).toString();
    const TextStyle note = PaneStyles::note();
    const TextStyle small = TextStyle::small();
    const int h = body.height();
    int x = body.left() + 12 + numberWidth;
    p.setPen(Qt::NoPen);
    // Being current wins over being read, so a section read before shows the current colour while
    // the reader is in it.
    p.setBrush(Palette::color(current ? Palette::text : read ? Palette::read : Palette::rule));
    p.drawEllipse(QPointF(x + 7, body.top() + (h - 14) / 2 + 7), 2.5, 2.5);
    x += 14 + 8;
    int right = body.right() + 1 - 12;
    // The right side is filled from the edge inwards: the chip if there is one, then the minutes.
    // `right` moves left each time, and the title gets what remains.
    if (action.isValid()) {
        const int w = chipWidth(action.toString());
        drawChip(p, QRectF(right - w, body.top() + (h - chipHeight) / 2, w, chipHeight),
                 action.toString());
        right -= w + 8;
    }
    const int minutesWidth = contentsNaturalWidth(small, minutes);
    const int smallHeight = contentsLineHeight(small);
    contentsDrawLine(p, small,
                     QRectF(right - minutesWidth, body.top() + (h - smallHeight) / 2, minutesWidth,
                            smallHeight),
                     minutes, Palette::secondary, Qt::ElideNone);
    right -= minutesWidth + 16;
    const int noteHeight = contentsLineHeight(note);
    // In a row too narrow for everything the width stops at 0 instead of turning negative.
    contentsDrawLine(p, note,
                     QRectF(x, body.top() + (h - noteHeight) / 2, std::max(0, right - x), noteHeight),
                     index.data().toString(), current ? Palette::strong : Palette::text);
}

} // namespace

int ContentsRowDelegate::height(const QModelIndex& index, int width) {
    return gapAbove(index) + bodyHeight(index, width) +
           int(index.data(ContentsModel::GapBelowRole).toDouble());
}

// Leaves out both gaps: it starts below the one above and ends with the body's height, so the gap
// below falls outside too.
QRect ContentsRowDelegate::body(const QModelIndex& index, const QRect& line) {
    return QRect(line.left(), line.top() + gapAbove(index), line.width(),
                 bodyHeight(index, line.width()));
}

QSize ContentsRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Rows span the viewport, so its width decides how titles wrap. The option's own rectangle
    // serves when no item view is given.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return QSize(width, height(index, width));
}

void ContentsRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QPainter& p = *painter;
    // The painters change pen, brush and font freely; the save and restore keep that from reaching
    // the next row.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect shown = body(index, option.rect);
    switch (contentsOf(index).kind(index)) {
    case ContentsKind::part: paintPart(p, shown, index); break;
    case ContentsKind::chapter: paintChapter(p, shown, index); break;
    case ContentsKind::section: paintSection(p, shown, index); break;
    }
    p.restore();
}

} // namespace lumera
