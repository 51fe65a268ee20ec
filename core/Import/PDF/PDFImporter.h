#pragma once

#include "Import/PDF/PDFPageContent.h"
#include "Model/Block.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <set>
#include <vector>

namespace lumera {

class PDFDocument;

namespace PDFImporter {

// One line of plain text with its font size (0 when unknown): a page's text layer or its
// recognised text. Empty text separates paragraphs.
struct Line {
    QString text;
    double size = 0;

    friend bool operator==(const Line&, const Line&) = default;
};

using Page = std::vector<Line>;

// Paragraphs and headings of two levels from pages of plain lines, without the running heads,
// feet and page numbers at the pages' edges.
std::vector<Block> blocks(const std::vector<Page>& pages);

// The edge keys (digits as "#", lower case) that come back at the edges of at least half of
// the pages; none with fewer than three pages.
std::set<QString> repeatedEdgeLines(const std::vector<Page>& pages);

// A line's text with its runs of digits as "#", lower-cased.
QString edgeKey(const QString& text);

// Where a document's bytes come from, so that every worker can open a copy of its own: a
// file's path or the bytes themselves.
using Origin = std::variant<QString, QByteArray>;

// Why a PDF could not be read: it is no PDF the reader understands or every page of it costs
// more to read than a page may, it asks for a password, it has more pages than a document
// may, or its reading ran past the time limit.
enum class OpenFailure { unreadable, locked, tooLarge, tooLong };

// Pages a document may have.
inline constexpr int mostPages = 100'000;
// How long reading one document may take; pages not begun by then are not read.
inline constexpr std::chrono::seconds timeLimit{900};
using Deadline = std::chrono::steady_clock::time_point;

// What the import pipeline takes of a PDF file: its blocks and title, or why it could not be
// read. The reading ends by `timeLimit`.
struct FileContent {
    std::vector<Block> blocks;
    std::optional<QString> title;
};
std::variant<FileContent, OpenFailure> read(const QString& path, bool recognizeText);
std::variant<FileContent, OpenFailure> read(const QString& path, bool recognizeText, Deadline deadline);

// The blocks of an opened PDF, text or scanned; pages that are pictures of text are
// recognised when `recognizeText`. Nothing is thrown: a document that yields nothing yields
// no blocks. `document` is used by one thread at a time: the caller's, or a worker's while
// the caller waits. No page is begun after `deadline`.
std::vector<Block> blocks(const PDFDocument& document, const Origin& origin, bool recognizeText,
                          Deadline deadline = Deadline::max());
// The same for a file; no blocks when it cannot be opened.
std::vector<Block> blocks(const QString& path, bool recognizeText);
// The document's title, trimmed; none when blank.
std::optional<QString> title(const PDFDocument& document);

// How many workers recognise text on a machine with `processors`.
int recognitionWorkers(unsigned processors);
// Letters (categories L and M) among the text's scalars.
int letters(const QString& text);
// Whether recognised lines read the page: they find at least half of the words of its text
// layer, or any word when it has none.
bool reads(const std::optional<QString>& pageText, const std::vector<Line>& lines);
// At least 30 words and 25 characters a line.
bool looksLikeProse(const std::vector<Line>& lines);
// A page made of recognised lines, laid out like a read page.
PDFPageContent synthetic(const std::vector<Line>& lines, int index, const QSizeF& size);

} // namespace PDFImporter

} // namespace lumera
