/*
 * Turns a source, its check and its freshness state into the words, flags and line text that the
 * cited file block shows. The functions keep no state and read no file, so each result depends on
 * the arguments alone. indentWidth() and shown() belong together: one measures the leading blanks
 * that the other removes, and both count them with leadingBlanks().
 */
#include "detail/CitedFileText.h"

#include "Pages/Folders/FolderStatus.h"

#include <QDir>
#include <algorithm>

namespace lumera::CitedFileText {

namespace {

using Case = PageFreshness::State::Case;

QString checkLine(const SourceRef::Check& check) {
    if (const SourceRef::QuoteKind* kind = check.passedKind())
        return SourceRef::label(*kind) +
               QStringLiteral(" · quote found when this page was written");
    if (const SourceRef::Failure* failure = check.failure())
        return QStringLiteral("Not verified. ") + failure->message();
    return QStringLiteral("Not checked: the run stopped before it was read");
}

std::optional<QString> stateLine(const PageFreshness::State& state) {
    switch (state.which) {
    case Case::changed: {
        const QString since = QStringLiteral(" changed since this page was written");
        if (state.lines.empty()) return QStringLiteral("Changed since this page was written");
        if (state.lines.size() == 1)
            return QStringLiteral("Line %1").arg(state.lines.front()) + since;
        QStringList numbers;
        for (qint64 line : state.lines)
            numbers << QString::number(line);
        return QStringLiteral("Lines ") + numbers.join(QStringLiteral(", ")) + since;
    }
    case Case::moved:
        return QStringLiteral("Moved. Now line %1").arg(state.line);
    case Case::sourceGone:
        return QStringLiteral("File gone since this page was written");
    default:
        return std::nullopt;
    }
}

qsizetype leadingBlanks(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && (text[count] == u' ' || text[count] == u'\t'))
        ++count;
    return count;
}

} // namespace

QStringList statusLines(const SourceRef& source, const std::optional<PageFreshness::State>& state) {
    QStringList lines{checkLine(source.check)};
    if (state)
        if (std::optional<QString> line = stateLine(*state)) lines << *line;
    return lines;
}

bool isFlagged(const SourceRef& source, const std::optional<PageFreshness::State>& state) {
    // A failed check flags the source even when no freshness state is known.
    if (source.check.failure()) return true;
    return state && (state->which == Case::changed || state->which == Case::sourceGone);
}

std::set<qint64> changedLines(const std::optional<PageFreshness::State>& state) {
    if (!state || state->which != Case::changed) return {};
    return {state->lines.begin(), state->lines.end()};
}

bool numbered(const SourceRef& source) {
    return !(source.file && source.file->original);
}

bool wraps(const SourceRef& source) {
    return !FolderStatus::isCode(source.path);
}

bool showsReason(const QString& reason, const QStringList& status,
                 const std::optional<PageFreshness::State>& state) {
    if (state && state->which == Case::sourceGone) return false;
    // Compares line ends because a failed check puts "Not verified. " in front of its message.
    return std::none_of(status.begin(), status.end(),
                        [&](const QString& line) { return line.endsWith(reason); });
}

std::optional<QString> revealPath(const SourceRef& source, const std::optional<QString>& folder) {
    if (!folder) return std::nullopt;
    const QString relative =
        source.file && source.file->original ? *source.file->original : source.path;
    // The path is only joined, without a look at whether the file exists.
    return QDir(*folder).filePath(relative);
}

int indentWidth(const QString& text) {
    int columns = 0;
    // A tab adds 4 wherever it stands: two tabs and two spaces make 10, and four tabs make 16, cut
    // to 12.
    for (qsizetype at = 0, blanks = leadingBlanks(text); at < blanks; ++at)
        columns += text[at] == u'\t' ? tabColumns : 1;
    return std::min(columns, deepestIndent);
}

Shown shown(const CitedLines::Line& line) {
    const qsizetype cut = leadingBlanks(line.text);
    Shown result{line.text.mid(cut), std::nullopt};
    // A range that is empty or doesn't fit the stored line is dropped, and the text shows
    // unmarked.
    if (line.quote && line.quote->location >= 0 && line.quote->length > 0 &&
        line.quote->end() <= line.text.size()) {
        // A quote that begins in the removed blanks is clipped to the text. In a line of four
        // spaces and "foo", a quote at 2 with length 5 becomes start 0, length 3; one lying wholly
        // in the blanks vanishes.
        const qsizetype start = std::max<qsizetype>(line.quote->location - cut, 0);
        const qsizetype end = line.quote->end() - cut;
        if (end > start) result.quote = TextRange{start, end - start};
    }
    // A line ending in a carriage return shows without it.
    if (result.text.endsWith(u'\r')) {
        result.text.chop(1);
        // A quote that covered the carriage return loses that one character, and a quote of
        // nothing else is dropped.
        if (result.quote && result.quote->end() > result.text.size()) {
            result.quote->length = result.text.size() - result.quote->location;
            if (result.quote->length <= 0) result.quote.reset();
        }
    }
    // Replaced last, so that a line holding just blanks or a carriage return also counts as empty.
    if (result.text.isEmpty()) result.text = QStringLiteral(" ");
    return result;
}

} // namespace lumera::CitedFileText
