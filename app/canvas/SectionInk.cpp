/*
 * Paints the text of a section, its list markers, rules and image labels, and the caps and gist
 * beyond its ends. install hands over a layout and style, setDrawn moves the scroll offset, and
 * each paint draws the boxes that meet the viewport. Text is prepared when a box is first drawn
 * and kept in boxes_ by box index. The colours are part of that prepared text, so a new layout or
 * a change of appearance or palette empties the cache. gistText and cap build the strings shown
 * around the section.
 */
#include "canvas/SectionInk.h"

#include "Reading/Layout/SectionLayouter.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Palette.h"
#include "style/TextStyle.h"
#include "style/Typography.h"
#include "reader/PageStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {

constexpr double separatorWidth = 48;
constexpr double labelSize = 11;
constexpr double labelKern = 0.88;

// Body and key text share the default colour, so passing from one to the other does not by itself
// split a run in boxText.
QColor roleColour(const BoxText::Role& role) {
    switch (role.which) {
    case BoxText::Role::Case::mark:
        return Palette::color(Palette::claude);
    case BoxText::Role::Case::heading:
    case BoxText::Role::Case::subheading:
        return Palette::color(Palette::strong);
    case BoxText::Role::Case::label:
        return Palette::color(Palette::secondary);
    case BoxText::Role::Case::body:
    case BoxText::Role::Case::key:
        break;
    }
    return Palette::color(Palette::pageText);
}

QFont labelFont() {
    QFont font = Faces::systemFont(labelSize, Faces::Weight::semibold, Faces::Design::standard);
    font.setLetterSpacing(QFont::AbsoluteSpacing, labelKern);
    return font;
}

QTextCharFormat charFormat(const QFont& font, const QColor& colour) {
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(colour);
    return format;
}

// The range starts at the length the string has before the text is added, so the format must be
// appended first. Empty text adds no range.
void append(AttributedString& string, const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty())
        return;
    string.formats.append({int(string.text.size()), int(text.size()), format});
    string.text += text;
}

} // namespace

SectionInk::SectionInk(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to the widget below, and with no background of its own the ink leaves
    // the layer beneath it visible.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, [this] {
        boxes_.clear();
        update();
    });
}

void SectionInk::install(std::optional<SectionLayout> layout, std::optional<LayoutStyle> style) {
    layout_ = std::move(layout);
    style_ = std::move(style);
    // The cache is keyed by box index, and the same index means another box in a new layout.
    boxes_.clear();
    update();
}

// Scrolling keeps the prepared texts; only their position on the widget changes.
void SectionInk::setDrawn(double drawn) {
    drawn_ = drawn;
    update();
}

bool SectionInk::setCaps(const std::optional<AttributedString>& start,
                         const std::optional<AttributedString>& end, double width) {
    // Two absent caps count as the same and one absent cap as different; otherwise the strings are
    // compared.
    const auto same = [](const std::shared_ptr<const InkText>& held, const std::optional<AttributedString>& given) {
        if (!held || !given)
            return !held && !given;
        return held->string() == *given;
    };
    // Unchanged caps keep their prepared text and cause no repaint. The result tells the caller
    // whether anything was replaced.
    if (same(caps_.start, start) && same(caps_.end, end))
        return false;
    const auto made = [width](const std::optional<AttributedString>& string) {
        return string ? std::make_shared<const InkText>(*string, width) : nullptr;
    };
    caps_ = {made(start), made(end)};
    update();
    return true;
}

void SectionInk::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        boxes_.clear();
        update();
    }
    QWidget::changeEvent(event);
}

void SectionInk::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, height());
}

void SectionInk::paint(QPainter& painter, double viewportHeight) {
    if (!layout_ || !style_)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on all drawing is in page coordinates. With drawn_ at 500, a box at y 620 lands
    // 120 below the top of the widget.
    painter.translate(0, -drawn_);
    // A negative offset means the space above the page's start is in view. The gist takes that
    // space when there is one, and the start cap is drawn only without it.
    if (gist && drawn_ < 0)
        gist->draw(painter, QPointF(0, -lead));
    if (caps_.start && drawn_ < 0 && !gist)
        caps_.start->draw(painter, QPointF(0, backCapY));
    const double bottom = drawn_ + viewportHeight;
    for (size_t i = 0; i < layout_->boxes.size(); ++i) {
        const SectionLayout::Box& box = layout_->boxes[i];
        // With drawn_ at 500 and a viewport of 800, boxes that end at 500 or later and start at
        // 1300 or earlier are drawn. Boxes out of view get no prepared text until they are
        // scrolled in.
        if (box.frame.bottom() >= drawn_ && box.frame.top() <= bottom)
            drawBox(painter, box, int(i), *style_);
    }
    // The end cap hangs endCapGap below the last of the layout and is skipped until the bottom of
    // the viewport passes that point.
    if (caps_.end && bottom > layout_->height + endCapGap)
        caps_.end->draw(painter, QPointF(0, layout_->height + endCapGap));
    painter.restore();
}

// Draws what belongs to the kind of box first and its text afterwards, so the text lies on top. A
// box without text or without a text frame ends after the first part.
void SectionInk::drawBox(QPainter& painter, const SectionLayout::Box& box, int index,
                         const LayoutStyle& style) {
    using Case = SectionLayout::Box::Kind::Case;
    const LayoutRect& frame = box.frame;
    switch (box.kind.which) {
    case Case::item:
        drawMarker(painter, box.kind.marker, style);
        break;
    case Case::callout:
    case Case::quote:
        painter.fillRect(QRectF(frame.x, frame.y, style.quoteRule, frame.height), Palette::color(Palette::rule));
        break;
    case Case::separator:
        // The rule is centred in the box: a width of 600 puts its left edge at 276.
        painter.fillRect(QRectF((frame.width - separatorWidth) / 2, frame.y + frame.height / 2,
                                separatorWidth, 1),
                         Palette::color(Palette::rule));
        break;
    case Case::image:
        if (!box.media) {
            // An image box without media shows its label, if one is held under the box's index.
            if (const auto found = labels.find(index); found != labels.end()) {
                const QFont font = labelFont();
                const QFontMetricsF metrics(font);
                // Centres the line, then adds the ascent because drawText takes a baseline. A box
                // at y 100, 40 high, with ascent 10 and descent 3 gives a top of 113.5 and a
                // baseline of 123.5.
                const double y = frame.y + (frame.height - metrics.ascent() - metrics.descent()) / 2;
                painter.setFont(font);
                painter.setPen(Palette::color(Palette::secondary));
                painter.drawText(QPointF(frame.x, y + metrics.ascent()), found->second.toUpper());
            }
        }
        break;
    default:
        break;
    }
    if (!box.text || !box.textFrame)
        return;
    // The text is laid out at the width of its frame on first use and reused on later paints.
    auto found = boxes_.find(index);
    if (found == boxes_.end())
        found = boxes_.emplace(index, std::make_unique<InkText>(boxText(box, style), box.textFrame->width)).first;
    found->second->draw(painter, QPointF(box.textFrame->x, box.textFrame->y));
}

void SectionInk::drawMarker(QPainter& painter, const SectionLayout::Marker& marker,
                            const LayoutStyle& style) {
    const double s = style.body.size;
    const QColor ink = Palette::color(Palette::pageText);
    // Whether checked holds a value decides between a check box and a text marker; the value
    // itself decides only whether the tick is drawn.
    if (marker.checked) {
        // At body size 20 the side is 16. The square then runs from 15 above the baseline to 1
        // below it.
        const double side = std::round(s * 0.8);
        const QRectF square(marker.frame.x + 1, marker.baseline - side + 1, side, side);
        painter.save();
        painter.setPen(QPen(ink, 1));
        painter.setBrush(Qt::NoBrush);
        // The half pixel inset keeps the 1 wide outline inside the square.
        painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        if (*marker.checked) {
            QPainterPath tick;
            // The tick's points are fractions of the side, so it grows with the body size.
            tick.moveTo(square.left() + 0.22 * side, square.center().y());
            tick.lineTo(square.left() + 0.42 * side, square.bottom() - 0.24 * side);
            tick.lineTo(square.right() - 0.2 * side, square.top() + 0.24 * side);
            painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(tick);
        }
        painter.restore();
        return;
    }
    if (marker.text.isEmpty())
        return;
    // A bullet is drawn 1.3 times the body size, and unordered markers are set in by a quarter of
    // it: at size 20, a bullet of 26 moved 5 to the right. Ordered markers start at the frame's
    // edge.
    const bool bullet = marker.text == QStringLiteral("•");
    LayoutFace face{style.body.name, bullet ? s * 1.3 : s, 0, false};
    const QFont font = SectionLayouter::font(face);
    const double x = marker.frame.x + (marker.ordered ? 0 : std::round(s * 0.25));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QPointF(x, marker.baseline), marker.text);
}

AttributedString SectionInk::boxText(const SectionLayout::Box& box, const LayoutStyle& style) {
    AttributedString string = SectionLayouter::attributedString(*box.text, style);
    // Split every run at piece edges and colour each part by its piece's role.
    QList<QTextLayout::FormatRange> coloured;
    // piece and pieceStart carry on from one run to the next, so the text is walked once. This
    // relies on the runs coming in ascending order.
    const auto& pieces = box.text->pieces;
    size_t piece = 0;
    qsizetype pieceStart = 0;
    for (const QTextLayout::FormatRange& run : string.formats) {
        qsizetype at = run.start;
        const qsizetype end = run.start + run.length;
        while (at < end) {
            // Steps past the pieces that end at or before this position, empty ones included. The
            // piece left therefore ends beyond it, so stop is greater than at and the loop moves
            // on.
            while (piece < pieces.size() && pieceStart + pieces[piece].text.size() <= at) {
                pieceStart += pieces[piece].text.size();
                ++piece;
            }
            // With pieces "Key" and " idea", a run over all 8 characters is cut into 0 to 3 and 3
            // to 8. Text after the last piece keeps its run's own format.
            const qsizetype stop =
                piece < pieces.size() ? std::min(end, pieceStart + pieces[piece].text.size()) : end;
            QTextLayout::FormatRange part{int(at), int(stop - at), run.format};
            if (piece < pieces.size())
                part.format.setForeground(roleColour(pieces[piece].role));
            // Runs of one look stay one run: a run split at every word breaks lines apart
            // from the layout that measured them.
            if (!coloured.isEmpty() && coloured.back().start + coloured.back().length == part.start &&
                coloured.back().format == part.format)
                coloured.back().length += part.length;
            else
                coloured.append(part);
            at = stop;
        }
    }
    string.formats = coloured;
    return string;
}

AttributedString SectionInk::gistText(const QString& gist) {
    const Typography& type = Typography::shared();
    const double size = type.readingSize();
    AttributedString string;
    append(string, QStringLiteral("GIST  "), charFormat(labelFont(), Palette::color(Palette::secondary)));
    QFont body = Faces::font(type.readingFonts().regular, true, size);
    // Wide spacing adds 4 percent of the size, rounded to a tenth: size 19 gives 0.76, so 0.8.
    body.setLetterSpacing(QFont::AbsoluteSpacing,
                          type.wideSpacing() ? std::round(size * 0.04 * 10) / 10 : 0);
    append(string, gist, charFormat(body, Palette::color(Palette::pageText)));
    // One paragraph covers label and gist together, so both get the same line height.
    string.paragraphs.push_back({{0, string.text.size()}, pageLine(size, type.wideSpacing())});
    return string;
}

AttributedString SectionInk::cap(const QString& kicker, const std::optional<QString>& label, bool lit) {
    const TextStyle caps = TextStyle::caps();
    QFont kickerFont = caps.font();
    kickerFont.setLetterSpacing(QFont::AbsoluteSpacing, caps.size * caps.tracking);
    AttributedString string;
    append(string, kicker.toUpper(),
           charFormat(kickerFont, Palette::color(lit ? Palette::text : Palette::secondary)));
    double line = caps.line;
    if (label) {
        const double interfaceSize = Typography::shared().interfaceSize();
        const double size = std::round(interfaceSize * 17 / 13);
        // The label's line can raise the line height but not lower it below that of the caps. An
        // interface size of 13 gives a label of 17 on a line of at least 24, and 15 gives 20 on at
        // least 28.
        line = std::max(line, std::round(interfaceSize * 24 / 13));
        const QFont font = Faces::font(QStringLiteral("SourceSerif4Roman-Regular"), false, size);
        append(string, QStringLiteral("   ") + *label,
               charFormat(font, Palette::color(lit ? Palette::strong : Palette::secondary)));
    }
    // Set last, once the string is complete, because the paragraph must span the kicker and the
    // label.
    string.paragraphs.push_back({{0, string.text.size()}, line});
    return string;
}

} // namespace lumera
