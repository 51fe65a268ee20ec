#pragma once

#include "Model/Block.h"
#include "Model/Clock.h"
#include "Model/Document.h"
#include "Model/Source.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lumera {

// The entry of every import, and the rules that every reader shares. Operations that fail
// throw ImportError.
namespace Importer {

// The extensions the system opens, for open panels; a file without one is read as text.
inline constexpr std::array<std::string_view, 7> fileExtensions{"md",   "markdown", "mdown", "txt",
                                                                "text", "pdf",      "docx"};
// Text files larger than this are refused.
inline constexpr qint64 textFileLimit = 64 * 1024 * 1024;

// The document of the file at `path`, on the calling thread; its source carries the file's
// stamp when one can be taken. `recognizeText` matters to PDF files only.
Document document(const QString& path, bool recognizeText, const Clock& clock);

// The same with text recognition on, run on a new thread with an 8 MiB stack; the future
// ends with the document or the ImportError, and the import always runs to its end.
QFuture<Document> loadDocument(const QString& path, const Clock& clock);

// A document of captured plain text.
Document document(const QString& text, const Source& source, const std::optional<QString>& title,
                  const Clock& clock);

// A document of captured HTML, or of the plain text captured with it when the HTML kept too
// few of its words or reads worse.
Document document(const QString& html, const std::optional<QString>& plainText,
                  const Source& source, const std::optional<QString>& title, const Clock& clock);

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
