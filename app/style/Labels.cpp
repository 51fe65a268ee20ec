/*
 * A styled label keeps a function that makes its style, not the style itself, and calls it for
 * each measurement and painting, so a typography change needs only a new layout and repaint. One
 * line is drawn by the style; several go through a text layout. Line counts and the painted layout
 * are each cached with the values they depend on. The other labels here either fix the style or
 * set styled labels in a row.
 */
#include "style/Labels.h"

#include "style/Marks.h"
#include "style/Typography.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace lumera {

StyledLabel::StyledLabel(StyleMaker style, Palette::Member color, QWidget* parent)
    : QWidget(parent), maker(std::move(style)), member(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&Typography::shared(), &Typography::changed, this, [this] {
        updateGeometry();
        update();
    });
}

StyledLabel::~StyledLabel() = default;

void StyledLabel::setText(const QString& text) {
    if (text == words) return;
    words = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void StyledLabel::setColor(Palette::Member color, double alpha) {
    member = color;
    opacity = alpha;
    // A fixed colour takes precedence in painting, so it must be cleared for the palette colour to
    // show again.
    fixedColor.reset();
    update();
}

void StyledLabel::setColor(const QColor& color) {
    fixedColor = color;
    update();
}

void StyledLabel::setStyle(StyleMaker style) {
    maker = std::move(style);
    updateGeometry();
    update();
}

void StyledLabel::setMaximumLines(int count) {
    lines = std::max(1, count);
    QSizePolicy policy = sizePolicy();
    // Layouts ask for heightForWidth only when the policy has this flag; without it a wrapping
    // label would get the height of one line.
    policy.setHeightForWidth(lines > 1);
    setSizePolicy(policy);
    updateGeometry();
}

QSize StyledLabel::sizeHint() const {
    const TextStyle s = maker();
    // The width of the whole text on one line, rounded up with one point to spare: 80.2 gives 82.
    return {int(std::ceil(s.width(s.shown(words)))) + 1, int(std::ceil(s.line))};
}

QSize StyledLabel::minimumSizeHint() const {
    // A label that may be shortened can shrink to 24 points; one that may not keeps its full
    // width.
    return {elide == Qt::ElideNone ? sizeHint().width() : 24, int(std::ceil(maker().line))};
}

// Counts the lines the words fill at a width, stopping at `most`: text that would wrap to five
// lines gives 3 when `most` is 3. The result is at least 1, so a label without words keeps the
// height of a line.
int wrappedLineCount(const TextStyle& style, const QString& words, double width, int most) {
    QTextLayout layout(style.shown(words), style.font());
    layout.beginLayout();
    int count = 0;
    while (count < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return std::max(1, count);
}

int StyledLabel::linesAt(double width) const {
    if (lines == 1) return 1;
    const TextStyle style = maker();
    Counted& known = counted;
    // Counts hold for one style, text and line limit; a change in any of them empties the store.
    if (known.most != lines || known.words != words || !(known.style == style))
        known = {style, words, lines, {}, 0};
    for (const auto& [at, count] : known.widths)
        if (count > 0 && at == width) return count;
    const int count = wrappedLineCount(style, words, width, lines);
    known.widths[known.next] = {width, count};
    // The slots are used in a ring, so a new width replaces the oldest one once they are full.
    known.next = (known.next + 1) % known.widths.size();
    return count;
}

int StyledLabel::heightForWidth(int width) const {
    return int(std::ceil(maker().line * linesAt(width)));
}

QPointF StyledLabel::lastLineEnd() const {
    const TextStyle style = maker();
    const QFont font = style.font();
    // A wrapped label paints its lines from the top; a single line is centred.
    const int most = linesAt(width());
    const double top = lines > 1 ? 0 : (height() - style.line) / 2;
    QTextLayout layout(style.shown(words), font);
    layout.beginLayout();
    double end = 0;
    int index = 0;
    for (int count = 0; count < most; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width()));
        end = line.naturalTextWidth();
        index = count;
    }
    layout.endLayout();
    const double baseline = top + index * style.line + style.baseline();
    return {end, baseline - QFontMetricsF(font).xHeight() / 2};
}

void StyledLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle s = maker();
    const QColor color = fixedColor ? *fixedColor : Palette::color(member, opacity);
    const QString shown = s.shown(words);
    if (lines == 1) {
        const QRectF box(0, (height() - s.line) / 2, width(), s.line);
        s.draw(painter, box, shown, color, align, elide);
        return;
    }
    // Wrapped text, the last line shortened at its end.
    const QFont font = s.font();
    // Colour and line height are not compared, because they are applied while painting and do not
    // move the line breaks.
    if (wrapped.text != shown || wrapped.font != font || wrapped.width != width() ||
        wrapped.most != lines)
        layWrapped(shown, font);
    const QFontMetricsF metrics(font);
    // Centres the font's own height in the style's line: 16 in a line of 20 leaves 2 above. It is
    // negative when the line is tighter than the font.
    const double lead = (s.line - metrics.height()) / 2;
    painter.setFont(font);
    painter.setPen(color);
    for (int count = 0; count < wrapped.whole; ++count) {
        const QTextLine line = wrapped.layout->lineAt(count);
        // Drawing adds the line's own position in the layout, so line.y() is taken off and the
        // style's line height alone sets the spacing.
        line.draw(&painter, QPointF(0, count * s.line + lead - line.y()));
    }
    if (!wrapped.shortened.isEmpty())
        painter.drawText(QPointF(0, wrapped.whole * s.line + lead + metrics.ascent()), wrapped.shortened);
}

void StyledLabel::layWrapped(const QString& shown, const QFont& font) {
    wrapped = {shown, font, width(), lines, std::make_unique<QTextLayout>(shown, font), 0, {}};
    QTextLayout& layout = *wrapped.layout;
    const QFontMetricsF metrics(font);
    layout.beginLayout();
    for (int count = 0; count < lines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width());
        // When text remains after the last allowed line, everything from that line's start is
        // shortened into one string and the line is not counted as whole. With a limit of 3 and
        // text for five lines, whole is 2 and the shortened string is painted third.
        if (count == lines - 1 && line.textStart() + line.textLength() < shown.size()) {
            wrapped.shortened = metrics.elidedText(shown.mid(line.textStart()), Qt::ElideRight, width());
            break;
        }
        wrapped.whole = count + 1;
    }
    layout.endLayout();
}

Label12::Label12(const QString& text, Palette::Member color, QWidget* parent)
    : StyledLabel(&TextStyle::caps, color, parent) {
    setText(text);
}

KeyedLabel::KeyedLabel(const QString& title, const QString& key,
                       StyledLabel::StyleMaker titleStyle, Palette::Member color,
                       QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* titleLabel = new StyledLabel(std::move(titleStyle), color, this);
    titleLabel->setText(title);
    auto* keyLabel = new StyledLabel(&TextStyle::caps, color, this);
    keyLabel->setColor(color, 0.6);
    keyLabel->setText(key);
    row->addWidget(titleLabel, 0, Qt::AlignVCenter);
    row->addWidget(keyLabel, 0, Qt::AlignVCenter);
}

// Sizes scale from an interface size of 13, which gives 16 on a line of 22; at 15 they round to 18
// on 25.
TextStyle Kicker::kickerStyle() {
    const double i = Typography::shared().interfaceSize();
    TextStyle style;
    style.size = std::round(i * 16 / 13);
    style.line = std::round(i * 22 / 13);
    style.face = QStringLiteral("SourceSerif4Roman-Regular");
    style.axisWeight = 500;
    return style;
}

Kicker::Kicker(const QString& text, QWidget* parent)
    : StyledLabel(&Kicker::kickerStyle, Palette::muted, parent) {
    setText(text);
    setAccessibleDescription(QStringLiteral("heading"));
}

ClaudeLabel::ClaudeLabel(const QString& text, bool working, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    mark = new ClaudeMark(6, working, Palette::claude, this);
    auto* words = new StyledLabel(&TextStyle::caps, Palette::claude, this);
    words->setText(text);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(words, 0, Qt::AlignVCenter);
    setAccessibleName(text);
}

void ClaudeLabel::setWorking(bool working) {
    mark->setWorking(working);
}

} // namespace lumera
