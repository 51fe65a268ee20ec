/*
 * Turns a style into a font, measures text in it and draws one line of it. The static makers read
 * the shared typography and fix sizes, lines and family in a plain value; the font is resolved
 * from that value later and cached under it. Measuring and drawing both cut the text with laidPart
 * first and share one cache of shaped lines, so widths agree with what is painted. A painter at
 * another density than the primary screen's goes round that cache.
 */
#include "style/TextStyle.h"

#include "style/Typography.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QStaticText>
#include <cmath>

namespace lumera {

namespace {

// Lines already shaped, kept to be drawn or measured again: a window repaints the same words
// over and over (each step of the desk light's drift repaints every label above it), and
// shaping is most of what a line costs. Held on the interface's thread, like the fonts;
// bounded, and let go when the installed fonts change.
class ShapedLines {
public:
    // The advance is that of the text after eliding, which is the one that right and centre
    // alignment need.
    struct Fitted {
        QStaticText text;
        double advance = 0;
    };

    static ShapedLines& shared() {
        static ShapedLines lines;
        return lines;
    }

    double advance(const TextStyle& style, const QString& text) {
        // A plain measurement has no width to fit, so the width and elide mode in its key are
        // constants.
        const Key key{style, text, -1, Qt::ElideNone};
        if (const auto found = advances.constFind(key); found != advances.constEnd()) return *found;
        // A full table is emptied whole instead of tracking which entry is oldest; what is still
        // on screen is shaped again at its next paint.
        if (advances.size() >= most) advances.clear();
        const double made = QFontMetricsF(style.font()).horizontalAdvance(text);
        advances.insert(key, made);
        return made;
    }

    // The text as it shows in `width`, elided at `elide` when it does not fit.
    const Fitted& fitted(const TextStyle& style, const QString& text, double width,
                         Qt::TextElideMode elide) {
        const Key key{style, text, width, elide};
        if (const auto found = fits.constFind(key); found != fits.constEnd()) return *found;
        if (fits.size() >= most) fits.clear();
        const QFontMetricsF metrics(style.font());
        // Half a pixel of slack keeps a text whole when its box was rounded down: an advance of
        // 100.4 still fits a width of 100.
        const QString shown = metrics.elidedText(text, elide, width + 0.5);
        Fitted made{QStaticText(shown), metrics.horizontalAdvance(shown)};
        // Left to itself, QStaticText guesses the format and would read a title holding tags as
        // rich text.
        made.text.setTextFormat(Qt::PlainText);
        // The reference points into the table, so it holds only until the next call that inserts
        // or clears. Use it before asking for another line.
        return *fits.insert(key, std::move(made));
    }

private:
    // The whole style is in the key, so a change of size or face makes new entries and never finds
    // a line shaped for the old one.
    struct Key {
        TextStyle style;
        QString text;
        double width;
        Qt::TextElideMode elide;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed) {
            return qHashMulti(seed, key.style, key.text, key.width, int(key.elide));
        }
    };

    ShapedLines() {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [this] {
                advances.clear();
                fits.clear();
            });
    }

    static constexpr qsizetype most = 512;
    QHash<Key, double> advances;
    QHash<Key, Fitted> fits;
};

// Shaped lines are laid out at the screen's dots per inch: a picture of another density is
// drawn as the painter draws text.
bool atScreenDensity(const QPaintDevice* device) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return device && screen && device->logicalDpiY() == qRound(screen->logicalDotsPerInchY());
}

double scale() {
    return Typography::shared().interfaceSize() / Typography::defaultInterfaceSize;
}

double whole(double value) {
    return std::round(value);
}

// A chosen family counts only while it is installed; otherwise the interface face names the
// family, and an empty result leaves the choice to the system font.
std::optional<QString> interfaceFamily() {
    const Typography& typography = Typography::shared();
    if (const auto chosen = typography.interfaceFamily())
        if (FontFamily::byName(*chosen)) return chosen;
    return ReadingFaces::family(typography.interfaceFace());
}

TextStyle pageStyle(double sizeOffset, Faces::Weight weight, double tracking, bool oldStyle,
                    std::optional<double> axis) {
    const Typography& typography = Typography::shared();
    const double r = typography.readingSize();
    TextStyle style;
    style.size = r + sizeOffset;
    style.weight = weight;
    // The line follows the reading size without the offset, so a heading keeps the rhythm of the
    // text: at 19 a heading of size 22 also gets a line of 31, or 36 with wide spacing.
    style.line = typography.wideSpacing() ? whole(r * 1.9) : whole(r * 31 / 19);
    style.tracking = tracking;
    style.face = typography.readingFonts().regular;
    style.oldStyle = oldStyle;
    style.axisWeight = axis;
    return style;
}

// Fonts are resolved once per distinct style; the key holds everything resolution reads.
QFont resolvedFont(const TextStyle& style) {
    // A face wins over a family, and a family over the system font. A family that yields no font
    // falls through to the system font at the same size and weight.
    if (const auto face = style.faceName()) return Faces::font(*face, style.oldStyle, style.size);
    if (style.family)
        if (const auto font = Faces::familyFont(*style.family, style.weight, style.size))
            return *font;
    return Faces::systemFont(style.size, style.weight, style.design);
}

} // namespace

// Size and line are rounded apart, each to a whole number: at a scale of 1.2, 13 on 18 becomes 16
// on 22.
TextStyle TextStyle::interface(double baseSize, double baseLine, Weight weight, double tracking) {
    const double s = scale();
    TextStyle style;
    style.size = whole(baseSize * s);
    style.line = whole(baseLine * s);
    style.weight = weight;
    style.tracking = tracking;
    style.family = interfaceFamily();
    return style;
}

TextStyle TextStyle::inFace(const QString& face, double baseSize, double baseLine,
                            double axisWeight, bool oldStyle) {
    const double s = scale();
    TextStyle style;
    style.size = whole(baseSize * s);
    style.line = whole(baseLine * s);
    style.face = face;
    style.axisWeight = axisWeight;
    style.oldStyle = oldStyle;
    return style;
}

TextStyle TextStyle::small() { return interface(12, 16, Weight::regular); }
TextStyle TextStyle::body() { return interface(13, 18, Weight::regular); }
TextStyle TextStyle::bodyLoose() { return interface(13, 19, Weight::regular); }
TextStyle TextStyle::large() { return interface(15, 20, Weight::regular); }
TextStyle TextStyle::label() { return interface(11, 14, Weight::medium); }
TextStyle TextStyle::action() { return interface(12, 20, Weight::medium); }
TextStyle TextStyle::title() { return interface(17, 22, Weight::semibold, -0.01); }
TextStyle TextStyle::badge() { return interface(10, 10, Weight::semibold); }
TextStyle TextStyle::tinyBold() { return interface(9, 10, Weight::bold); }

TextStyle TextStyle::caps() {
    const double s = scale();
    TextStyle style;
    // Rounds to half points, not whole ones: 10.5 at a scale of 1, and 11.5 at 1.1 (23.1 rounds to
    // 23, then is halved).
    style.size = std::round(21 * s) / 2;
    style.line = whole(14 * s);
    style.weight = Weight::medium;
    style.tracking = 0.06;
    style.design = Design::monospaced;
    style.capitals = true;
    return style;
}

TextStyle TextStyle::pageBody() {
    return pageStyle(0, Weight::regular, 0, true, std::nullopt);
}

TextStyle TextStyle::pageStrong() {
    // An axis weight of 620 also passes the 600 limit in faceName, so a page face without a weight
    // axis takes its bold cut.
    return pageStyle(0, Weight::bold, -0.006, false, 620);
}

TextStyle TextStyle::pageHeading() {
    return pageStyle(3, Weight::bold, -0.006, false, 620);
}

TextStyle TextStyle::sized(double newSize, std::optional<double> newLine) const {
    const double s = scale();
    TextStyle copy = *this;
    copy.size = whole(newSize * s);
    // Line and size are both scaled already, so only their ratio is used: 13 on 18 sized to 20 at
    // a scale of 1 gets 27.7, rounded to 28.
    copy.line = newLine ? whole(*newLine * s) : whole(copy.size * (line / size));
    return copy;
}

std::optional<QString> TextStyle::faceName() const {
    if (!face) return std::nullopt;
    // An explicit axis weight overrides the named weight.
    const double w = axisWeight.value_or(Faces::numericWeight(weight));
    if (Faces::isVariable(*face)) return Faces::faceName(*face, w);
    const FaceNames page = Typography::shared().readingFonts();
    // Only the page face has a known bold partner here; another face without a weight axis is
    // returned as it is, whatever the weight.
    if (w >= 600 && *face == page.regular) return page.bold;
    return face;
}

QFont TextStyle::font() const {
    static QHash<TextStyle, QFont> fonts;
    auto found = fonts.constFind(*this);
    if (found == fonts.constEnd()) {
        QFont made = resolvedFont(*this);
        if (capitals) made.setCapitalization(QFont::AllUppercase);
        // Tracking is in ems and Qt wants a length, so it is multiplied by the size: -0.01 at size
        // 17 gives -0.17.
        if (tracking != 0) made.setLetterSpacing(QFont::AbsoluteSpacing, size * tracking);
        found = fonts.insert(*this, made);
    }
    return *found;
}

double TextStyle::lineHeight() const {
    const QFontMetricsF metrics(resolvedFont(*this));
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
}

double TextStyle::padding() const {
    // A line of 18 over a natural height of 15 leaves 1.5 on each side; a line tighter than the
    // font leaves 0, never less.
    return std::max(0.0, line - lineHeight()) / 2;
}

double TextStyle::baseline() const {
    const QFontMetricsF metrics(font());
    // With a line of 18, an ascent of 12 and a descent of 3, the baseline lies at 1.5 + 12 = 13.5.
    return (line - metrics.height()) / 2 + metrics.ascent();
}

QString TextStyle::shown(const QString& text) const {
    const QString laid = laidPart(text);
    return capitals ? laid.toUpper() : laid;
}

double TextStyle::width(const QString& text) const {
    // No upper-casing is needed before measuring: the font carries the capitals itself.
    return ShapedLines::shared().advance(*this, laidPart(text));
}

// A shaped line goes where the painter's own single-line text drawing would put it: centred
// on the font's height, and offset in its 64ths of a pixel for centring, so that both give the
// same pixels.
void TextStyle::draw(QPainter& painter, const QRectF& rect, const QString& whole,
                     const QColor& color, Qt::Alignment alignment, Qt::TextElideMode elide) const {
    const QString text = laidPart(whole);
    const QFont shownFont = font();
    painter.save();
    painter.setFont(shownFont);
    painter.setPen(color);
    if (!atScreenDensity(painter.device())) {
        const QString fitted = QFontMetricsF(shownFont).elidedText(text, elide, rect.width() + 0.5);
        painter.drawText(rect, int(alignment) | Qt::TextSingleLine, fitted);
        painter.restore();
        return;
    }
    const ShapedLines::Fitted& fitted = ShapedLines::shared().fitted(*this, text, rect.width(), elide);
    const QFontMetricsF metrics(shownFont);
    double x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - fitted.advance;
    else if (alignment & Qt::AlignHCenter)
        x += double((qRound(rect.width() * 64) - qRound(fitted.advance * 64)) / 2) / 64;
    double y = rect.top();
    const double height = metrics.ascent() + metrics.descent();
    if (alignment & Qt::AlignBottom)
        y = rect.bottom() - height;
    else if (alignment & Qt::AlignVCenter)
        y += (rect.height() - height) / 2;
    // Static text is placed by its top left corner, not by its baseline, so no ascent is added to
    // y.
    painter.drawStaticText(QPointF(x, y), fitted.text);
    painter.restore();
}

// Cutting at 3 units, two letters followed by an emoji and more text keep just the two letters, as
// the third unit is the emoji's first half. The ellipsis comes on top of `most`.
QString laidPart(const QString& text, qsizetype most) {
    if (text.size() <= most) return text;
    // A pair of surrogates is one character: never keep half of it.
    const qsizetype cut = most > 0 && text.at(most - 1).isHighSurrogate() ? most - 1 : most;
    return text.left(cut) + QChar(0x2026);
}

// An absent face or family hashes like an empty one; equality compares the optionals themselves
// and still tells them apart.
size_t qHash(const TextStyle& style, size_t seed) {
    return qHashMulti(seed, style.size, int(style.weight), style.line, style.tracking,
                      style.face.value_or(QString()), int(style.design),
                      style.family.value_or(QString()), style.oldStyle,
                      style.axisWeight.value_or(-1), style.capitals);
}

} // namespace lumera
