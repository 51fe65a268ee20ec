/*
 * Builds the kinds of a box and hashes a layout record piece by piece. Each factory sets the case
 * and the one member that belongs to it, so two kinds made from the same input compare equal and
 * hash alike. The hash functions cover the same members as the defaulted comparisons in the
 * header, so equal layouts give equal hashes.
 */
#include "Reading/Layout/SectionLayout.h"

namespace lumera {

using Kind = SectionLayout::Box::Kind;

Kind Kind::heading(int level) {
    Kind kind{Case::heading};
    kind.level = level;
    return kind;
}

Kind Kind::item(Marker marker) {
    Kind kind{Case::item};
    kind.marker = std::move(marker);
    return kind;
}

Kind Kind::callout(QString label) {
    Kind kind{Case::callout};
    kind.label = std::move(label);
    return kind;
}

Kind Kind::table(TableForm form) {
    Kind kind{Case::table};
    kind.form = form;
    return kind;
}

Kind Kind::code(bool command) {
    Kind kind{Case::code};
    kind.command = command;
    return kind;
}

Kind Kind::embed(Block::Embed embedKind) {
    Kind kind{Case::embed};
    kind.embedKind = embedKind;
    return kind;
}

} // namespace lumera

using lumera::SectionLayout;
using lumera::Hashing::of;

// A field added to one of these structs joins its defaulted operator== by itself, but has to be
// added to the hash by hand. Left out, values that differ only in that field would collide.
std::size_t
std::hash<SectionLayout::Marker>::operator()(const SectionLayout::Marker& v) const noexcept {
    return of(v.text, v.ordered, v.checked, v.depth, v.frame, v.baseline, v.paragraph);
}
std::size_t
std::hash<SectionLayout::Box::Kind>::operator()(const SectionLayout::Box::Kind& v) const noexcept {
    return of(v.which, v.level, v.marker, v.label, v.form, v.command, v.embedKind);
}
std::size_t std::hash<SectionLayout::Box>::operator()(const SectionLayout::Box& v) const noexcept {
    return of(v.block, v.blockID, v.kind, v.frame, v.textFrame, v.media, v.rows, v.tokens, v.lines,
              v.text);
}
std::size_t
std::hash<SectionLayout::Word>::operator()(const SectionLayout::Word& v) const noexcept {
    return of(v.token, v.sentence, v.rect);
}
std::size_t
std::hash<SectionLayout::Line>::operator()(const SectionLayout::Line& v) const noexcept {
    return of(v.box, v.rect, v.baseline, v.words);
}
std::size_t
std::hash<SectionLayout::Place>::operator()(const SectionLayout::Place& v) const noexcept {
    return of(v.box, v.line, v.word);
}
std::size_t std::hash<SectionLayout::Hit>::operator()(const SectionLayout::Hit& v) const noexcept {
    return of(v.token, v.row);
}
std::size_t std::hash<SectionLayout>::operator()(const SectionLayout& v) const noexcept {
    return of(v.section, v.tokens, v.width, v.height, v.boxes, v.lines, v.places);
}
