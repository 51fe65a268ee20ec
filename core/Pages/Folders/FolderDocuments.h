#pragma once

#include "Model/Document.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace lumera {

// The current text of document files (PDF, DOCX) in linked folders, as the importer reads
// them, and whether a quoted passage still stands in one. The text of the last file converted
// is kept for the whole process under the SHA-256 of its bytes, so checking several quotes of
// one unchanged file converts it once.
namespace FolderDocuments {

// Lowercased extensions of the files whose text comes from conversion.
inline constexpr std::array<QStringView, 2> converted{u"pdf", u"docx"};

// Whether the path's extension is one of `converted`.
bool isConverted(QStringView path);

// The converted text of the file at `path` inside the linked folder `folder`; none when it
// cannot be read or converted, or the path leads out of the folder or through a link.
// Conversion runs on a thread with an 8 MiB stack while the caller waits. Safe from any
// thread; two threads asking about different new files both convert.
std::optional<QString> currentText(const QString& folder, const QString& path);

// Whether the quote, with its white space taken loosely and its letter case exactly, stands
// in the file's current text. False when there is no text or no quote.
bool holds(const QString& quote, const QString& folder, const QString& path);

// The document as lines: each block's text, its own line breaks kept and long lines wrapped
// as exported documents are, followed by one empty line. These are the line numbers that
// citations of such files count.
QString plainText(const Document& document);

} // namespace FolderDocuments

} // namespace lumera
