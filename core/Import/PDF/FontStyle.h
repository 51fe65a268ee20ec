#pragma once

#include <QString>
#include <QStringList>

namespace lumera {

// What a font's name tells of its face: the family and whether it is monospaced, bold or
// italic. Names are all a PDF reliably gives; descriptor flags widen these elsewhere.
struct FontStyle {
    QString name;   // the font's name without a subset prefix such as "ABCDEF+"
    QString family; // the name's first piece, letter case kept
    bool mono = false;
    bool bold = false;
    bool italic = false;

    FontStyle() = default;
    explicit FontStyle(const QString& fontName);

    // Pieces of a lower-case name that mark a monospaced face, in the order they are tried.
    static const QStringList monoNames;

    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

} // namespace lumera
