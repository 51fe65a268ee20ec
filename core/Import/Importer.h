#pragma once

#include "Model/Block.h"
#include "Model/Clock.h"
#include "Model/Document.h"
#include "Model/Source.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The entry of every import, and the rules that every reader shares. Operations that fail
// throw ImportError.
namespace Importer {

// A new document of the blocks, made at the clock's time; throws ImportError::empty()
// when no block is readable, whatever the title. A title that is absent or blank after
// trimming is inferred from the blocks.
Document make(std::vector<Block> blocks, const Source& source, const std::optional<QString>& title,
              const Clock& clock);

// The opening heading's text; else the first sentence of the first readable block, at most
// eight words; "Untitled" when no block is readable.
QString inferTitle(const std::vector<Block>& blocks);

// Stretches of non-white-space in the blocks' texts, a table's cells included.
int words(const std::vector<Block>& blocks);

// The bytes as text: strict UTF-8, UTF-32 or UTF-16 by byte-order mark, repaired UTF-8
// when mostly sound, Windows-1252, Latin-1. None when no decoder gives text.
std::optional<QString> decode(const QByteArray& bytes);

// Throws ImportError::tooLarge() when the file is larger than `limit` bytes; a size that
// cannot be read refuses nothing.
void checkSize(const QString& path, qint64 limit);

// Whether the text shows Markdown syntax: a heading, list, numbered item, fence or quote at
// a line start, or bold or inline code anywhere.
bool looksLikeMarkdown(const QString& text);

} // namespace Importer

} // namespace lumera
