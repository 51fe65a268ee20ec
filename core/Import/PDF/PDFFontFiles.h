#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <optional>

namespace lumera::PDFFontFiles {

// The file's bytes with the font programs that several pages share stored decoded, in an
// update appended to the file: the text layer makes a page's fonts afresh for every page, so a
// long book inflated its shared fonts once a page, which cost more than reading its text. Of a
// shared Type 1 program only the clear part is kept, all the text layer reads of it, so the
// bytes no longer draw that font's glyphs: `outlinesLeftOut`, when given, says so. The
// bytes as they are when no font program is shared or compressed, the file is encrypted, or
// it does not end in a cross-reference that opened without repair.
// `objectCount`, when given, tells the highest object number the bytes hold or name, as qpdf
// counts it, once it is known: counting parses every object, which another thread can do.
QByteArray withSharedFontsDecoded(const QByteArray& bytes, bool* outlinesLeftOut = nullptr,
                                  const std::function<std::optional<std::size_t>()>& objectCount = {});

} // namespace lumera::PDFFontFiles
