#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace lumera {

// One face of the reading page: a font name (optionally "@" and a weight) with a size in
// points, letter spacing in points and whether old-style figures are wanted.
struct LayoutFace {
    QString name;
    double size = 0;
    double tracking = 0;
    bool oldStyle = false;

    // The name without its weight suffix, and that weight, when the text after the last "@"
    // reads as a number.
    QString base() const;
    std::optional<double> weight() const;

    // Names compare under canonical equivalence; reals by value (0 equals -0).
    friend bool operator==(const LayoutFace& a, const LayoutFace& b);
};

// Every typographic parameter a section is laid out with. Laid-out sections are cached by
// (width, style), so two styles that would lay text out differently are never equal.
struct LayoutStyle {
    struct Table {
        double header = 0; // height of a grid table's header row
        double row = 0;    // height of each body row of a grid table
        double label = 0;  // width of a definition table's key column
        double gap = 0;    // space between the key and value columns
        double rowGap = 0; // space between two definition rows
        LayoutFace key;
        LayoutFace text;
        double line = 0; // line height of definition rows
        friend bool operator==(const Table&, const Table&) = default;
    };
    struct Code {
        LayoutFace face;
        double line = 0;    // height of each code line
        double padding = 0; // above the first and below the last line
        friend bool operator==(const Code&, const Code&) = default;
    };

    LayoutFace body;
    LayoutFace strong;
    LayoutFace emphasis;
    LayoutFace strongEmphasis;
    LayoutFace code;
    LayoutFace heading;
    LayoutFace subheading;
    LayoutFace label;
    LayoutFace key;
    LayoutFace mark;
    LayoutFace heavyMark;
    double markRaise = 0;
    double line = 0;
    double paragraphGap = 0;
    double headingGap = 0;
    double headingBelow = 0;
    double itemGap = 0;
    double quoteRule = 0;
    double quoteInset = 0;
    double calloutLabel = 0;
    Table table;
    Code codeBlock;
    double figureHeight = 0;
    double figureCap = 0; // the greatest figure height as a multiple of the width

    // The indent of one list level: the body size times 1.5, halves rounded away from zero.
    double listColumn() const;

    friend bool operator==(const LayoutStyle&, const LayoutStyle&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::LayoutFace> {
    std::size_t operator()(const lumera::LayoutFace& face) const;
};
template <> struct std::hash<lumera::LayoutStyle::Table> {
    std::size_t operator()(const lumera::LayoutStyle::Table& table) const;
};
template <> struct std::hash<lumera::LayoutStyle::Code> {
    std::size_t operator()(const lumera::LayoutStyle::Code& code) const;
};
template <> struct std::hash<lumera::LayoutStyle> {
    std::size_t operator()(const lumera::LayoutStyle& style) const;
};
