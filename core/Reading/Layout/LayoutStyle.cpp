/*
 * Splits a face's name from its weight suffix and gives faces and styles the equality and hashes
 * that let laid-out sections be cached by style. Equality and hash both pass the name through the
 * same normalization, so spellings that compare equal also hash equal.
 */
#include "Reading/Layout/LayoutStyle.h"

#include "Model/Hashing.h"

#include <cmath>

namespace lumera {

namespace {

// The text after the last "@", when it reads as a number.
std::optional<double> weightSuffix(const QString& name, qsizetype& at) {
    at = name.lastIndexOf(u'@');
    if (at < 0) return std::nullopt;
    const QString suffix = name.mid(at + 1);
    if (suffix.trimmed() != suffix) return std::nullopt; // the number stands alone
    bool ok = false;
    const double value = suffix.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString canonical(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

QString LayoutFace::base() const {
    qsizetype at = -1;
    // The call sets `at` before left() uses it: "A@b@600" gives "A@b", while "A@bold" stays whole.
    return weightSuffix(name, at) ? name.left(at) : name;
}

std::optional<double> LayoutFace::weight() const {
    qsizetype at = -1;
    return weightSuffix(name, at);
}

bool operator==(const LayoutFace& a, const LayoutFace& b) {
    return a.size == b.size && a.tracking == b.tracking && a.oldStyle == b.oldStyle &&
           (a.name == b.name || canonical(a.name) == canonical(b.name));
}

double LayoutStyle::listColumn() const {
    // A body size of 17 gives 25.5, so 26. ListMarker::column() repeats this formula, and the two
    // must agree.
    return std::round(body.size * 1.5);
}

} // namespace lumera

std::size_t std::hash<lumera::LayoutFace>::operator()(const lumera::LayoutFace& face) const {
    return lumera::Hashing::of(lumera::canonical(face.name), face.size, face.tracking,
                               face.oldStyle);
}

std::size_t
std::hash<lumera::LayoutStyle::Table>::operator()(const lumera::LayoutStyle::Table& t) const {
    return lumera::Hashing::of(t.header, t.row, t.label, t.gap, t.rowGap, t.key, t.text, t.line);
}

std::size_t
std::hash<lumera::LayoutStyle::Code>::operator()(const lumera::LayoutStyle::Code& c) const {
    return lumera::Hashing::of(c.face, c.line, c.padding);
}

std::size_t std::hash<lumera::LayoutStyle>::operator()(const lumera::LayoutStyle& s) const {
    // A field missing here only costs collisions, since the defaulted equality still compares it.
    return lumera::Hashing::of(s.body, s.strong, s.emphasis, s.strongEmphasis, s.code, s.heading,
                               s.subheading, s.label, s.key, s.mark, s.heavyMark, s.markRaise,
                               s.line, s.paragraphGap, s.headingGap, s.headingBelow, s.itemGap,
                               s.quoteRule, s.quoteInset, s.calloutLabel, s.table, s.codeBlock,
                               s.figureHeight, s.figureCap);
}
