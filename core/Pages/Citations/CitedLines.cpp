/*
 * Finds the file a source cites, gets its present lines and cuts out a window around the quoted
 * words. `read` goes through the reasons for showing nothing, from the recorded failure to the
 * file's contents, and returns at the first that applies. Only then does `window` look for the
 * quote, first in the cited range and after that in the whole file. It works on lines alone,
 * without touching the disk.
 */
#include "Pages/Citations/CitedLines.h"

#include "Pages/Citations/CitationFreshness.h"
#include "Pages/Citations/CitedFolderFile.h"
#include "Pages/Folders/FolderDocuments.h"
#include "Platform/FileStat.h"
#include "Reading/QuoteText.h"
#include "Reading/SourceLines.h"

#include <algorithm>
#include <map>

namespace lumera::CitedLines {

namespace {

constexpr qsizetype sniffedBytes = 8192;

QString cannotShow() { return QStringLiteral("This file can't be shown as text"); }

// Lines `from` to `to` (from 1, inclusive) with the cited ones and the marks.
std::vector<Line> cut(const QStringList& lines, qint64 from, qint64 to, qint64 citedFrom,
                      qint64 citedTo, const std::map<qint64, TextRange>& marks) {
    // Needs 1 <= `from` and `to` <= the number of lines, as the index is not checked here;
    // `window` clamps both before calling.
    std::vector<Line> result;
    for (qint64 number = from; number <= to; ++number) {
        Line line{number, lines[qsizetype(number - 1)], number >= citedFrom && number <= citedTo,
                  std::nullopt};
        if (const auto mark = marks.find(number); mark != marks.end()) line.quote = mark->second;
        result.push_back(std::move(line));
    }
    return result;
}

} // namespace

Reading read(const SourceRef& source, const std::optional<QString>& folder, int context) {
    if (const SourceRef::Failure* failure = source.check.failure(); failure && !failure->mayShowLines())
        return Reading::unavailable(failure->message());
    if (!folder) return Reading::unavailable(QStringLiteral("Not from a folder"));
    if (std::optional<QString> reason = CitationFreshness::unavailable(*folder))
        return Reading::unavailable(std::move(*reason));
    // With an original recorded, that path is looked up instead of `source.path`, and the text
    // comes from `FolderDocuments` rather than from the raw bytes.
    const std::optional<QString> original = source.file ? source.file->original : std::nullopt;
    const std::optional<CitedFolderFile> file =
        CitedFolderFile::under(*folder, original.value_or(source.path));
    if (!file) return Reading::unavailable(QStringLiteral("File is outside the folder now"));
    const std::optional<FileStat> stat = FileStat::of(file->path());
    if (!stat)
        return Reading::unavailable(FileStat::isMissing(file->path())
                                        ? QStringLiteral("This file is gone")
                                        : QStringLiteral("File not reachable"));
    if (stat->size > CitedFolderFile::maxBytes) return Reading::unavailable(cannotShow());
    if (original) {
        const std::optional<QString> text = FolderDocuments::currentText(file->folder, file->relative);
        if (!text) return Reading::unavailable(cannotShow());
        return window(SourceLines::split(text->toUtf8()), source, context);
    }
    const FileDescriptor open = file->open();
    // The read has its own size limit, so a file that grew after the size test above is still
    // refused.
    const std::optional<QByteArray> bytes =
        open.isOpen() ? CitedFolderFile::read(open.get()) : std::nullopt;
    // A zero byte among the first 8192 marks the file as not being text; one further on is not
    // noticed.
    if (!bytes || bytes->left(sniffedBytes).contains('\0'))
        return Reading::unavailable(cannotShow());
    return window(SourceLines::split(*bytes), source, context);
}

Reading window(const QStringList& lines, const SourceRef& source, int context) {
    const qint64 n = lines.size();
    if (n == 0) return {Reading::Case::quoteGone, {}, {}};
    // Stored numbers may no longer fit the file. With 10 lines, a range of 12 to 15 becomes 10 to
    // 10, and 0 to 0 becomes 1 to 1, so the span below always holds at least one line.
    const qint64 start = std::min(n, std::max<qint64>(source.from, 1));
    const qint64 end = std::min(n, std::max(source.to, start));
    const QuoteText quote(QStringList{source.quote});
    const std::span<const QString> range(lines.constData() + (start - 1), std::size_t(end - start + 1));
    const QuoteText cited(range);
    if (const auto match = cited.firstRange(quote)) {
        std::map<qint64, TextRange> marks;
        for (const auto& [line, mark] : cited.ranges(*match))
            marks.emplace(start + line, mark);
        return {Reading::Case::lines,
                cut(lines, std::max<qint64>(1, start - context), std::min(n, end + context), start,
                    end, marks),
                {}};
    }
    const QuoteText whole(lines);
    if (const auto match = whole.firstRange(quote)) {
        std::map<qint64, TextRange> marks;
        for (const auto& [line, mark] : whole.ranges(*match))
            marks.emplace(qint64(line) + 1, mark);
        // A match may come without marks; the old start then stands in, because an empty map has
        // no first or last entry to read.
        const qint64 lo = marks.empty() ? start : marks.begin()->first;
        const qint64 hi = marks.empty() ? lo : marks.rbegin()->first;
        return {Reading::Case::lines,
                cut(lines, std::max<qint64>(1, lo - context), std::min(n, hi + context), lo, hi,
                    marks),
                {}};
    }
    // The old place is still shown, without marks, so the reader sees what stands there now.
    return {Reading::Case::quoteGone,
            cut(lines, std::max<qint64>(1, start - context), std::min(n, end + context), start, end,
                {}),
            {}};
}

} // namespace lumera::CitedLines
