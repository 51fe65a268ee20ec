#pragma once

#include "style/Faces.h"

#include <QFont>
#include <QString>
#include <Qt>
#include <optional>

class QPainter;
class QRectF;
class QColor;

namespace lumera {

// A named text style: every text of the application is set in one. Interface styles scale
// with the interface size and follow the interface face or family; page styles follow the
// page face, size and wide spacing. Styles are made fresh from the shared typography each
// time they are asked for.
struct TextStyle {
    using Weight = Faces::Weight;
    using Design = Faces::Design;

    double size = 13;
    Weight weight = Weight::regular;
    double line = 18;
    double tracking = 0; // in ems
    std::optional<QString> face;
    Design design = Design::standard;
    std::optional<QString> family;
    bool oldStyle = false;
    std::optional<double> axisWeight;
    bool capitals = false;

    static TextStyle small();
    static TextStyle body();
    static TextStyle bodyLoose();
    static TextStyle large();
    static TextStyle label();
    static TextStyle action();
    static TextStyle title();
    static TextStyle badge();
    static TextStyle tinyBold();
    static TextStyle caps();
    static TextStyle pageBody();
    static TextStyle pageStrong();
    static TextStyle pageHeading();

    // An interface style of the application's own, given at the default interface size.
    static TextStyle interface(double baseSize, double baseLine, Weight weight,
                               double tracking = 0);
    // A style set in one face at the default interface size, scaled like the others.
    static TextStyle inFace(const QString& face, double baseSize, double baseLine,
                            double axisWeight, bool oldStyle = false);

    // Another size and line, both at the default interface size and scaled likewise;
    // without a line the style keeps its ratio of line to size.
    TextStyle sized(double newSize, std::optional<double> newLine = std::nullopt) const;
    // The face this style resolves to, none when family or system font decide.
    std::optional<QString> faceName() const;
    // The natural line height of the resolved font, in points, rounded up.
    double lineHeight() const;
    // The resolved font with capitals and tracking applied.
    QFont font() const;
    // Space above and below a line so that one line takes `line`.
    double padding() const;
    // How far below the top of its line the baseline lies, the font centred in `line`.
    double baseline() const;

    // Draws plain text on one line, centred in the style's line height within `rect`,
    // elided at `elide` when it does not fit.
    void draw(QPainter& painter, const QRectF& rect, const QString& text, const QColor& color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
              Qt::TextElideMode elide = Qt::ElideRight) const;
    // The width one line of `text` takes.
    double width(const QString& text) const;
    // The text as it is shown: upper-cased for capitals, and no longer than `laidPart` lets
    // any text be.
    QString shown(const QString& text) const;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

size_t qHash(const TextStyle& style, size_t seed = 0);

// The most characters (UTF-16 code units) of one text that a view lays out at once on the
// main thread: many times what a window shows, so that a stored text of any length, a
// runaway answer or a paragraph of a megabyte, opens at once.
inline constexpr qsizetype mostLaidOut = 20'000;

// The part of a text a view lays out: the whole text, or its first `most` characters and an
// ellipsis.
QString laidPart(const QString& text, qsizetype most = mostLaidOut);

} // namespace lumera
