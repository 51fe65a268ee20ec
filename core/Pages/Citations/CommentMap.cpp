/*
 * Picks a comment syntax by file name and records which columns of each line are comment. With a
 * known syntax, `scan` walks the characters as a small state machine, carrying an open block
 * comment or long string from line to line. Without one, `fallback` judges each line alone by its
 * first characters. Both store their ranges in `spans`, which `overlaps` then queries.
 */
#include "Pages/Citations/CommentMap.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace lumera {

namespace {

const QString dq = QStringLiteral("\"");
const QString ap = QStringLiteral("'");
const QString bq = QStringLiteral("`");

// The values follow the field order of `Syntax`: line markers, block pairs, quotes, long quotes,
// doc quotes, space rule. The backquote is a long quote here, so a template string may hold `//`
// on a later line without starting a comment.
CommentMap::Syntax cFamily() { return {{"//"}, {{"/*", "*/"}}, {dq, ap}, {bq}, {}, false}; }
CommentMap::Syntax hashFamily() { return {{"#"}, {}, {dq, ap}, {}, {}, true}; }

struct Family {
    std::vector<const char*> extensions;
    CommentMap::Syntax syntax;
};

const std::vector<Family>& families() {
    // Leaving `'` out of the quotes matters where it also has other uses: a Rust lifetime such as
    // `'a` would otherwise open a string and hide a comment later on the line. Triple quotes are
    // doc quotes for Python, so they count as comments wherever they stand, but plain long strings
    // for Swift.
    static const std::vector<Family> table{
        {{"c", "h", "cc", "cpp", "cxx", "hpp", "hh", "m", "mm", "java", "js", "jsx", "mjs", "cjs",
          "ts", "tsx", "kt", "kts", "scala", "cs", "php", "dart", "go", "css", "scss", "less"},
         cFamily()},
        {{"rs"}, {{"//"}, {{"/*", "*/"}}, {dq}, {}, {}, false}},
        {{"swift"}, {{"//"}, {{"/*", "*/"}}, {dq}, {QStringLiteral("\"\"\"")}, {}, false}},
        {{"py", "pyi"},
         {{"#"}, {}, {dq, ap}, {}, {QStringLiteral("\"\"\""), QStringLiteral("'''")}, true}},
        {{"rb", "sh", "bash", "zsh", "fish", "pl", "pm", "yaml", "yml", "toml", "r", "tf", "mk",
          "conf", "cfg"},
         hashFamily()},
        {{"ini"}, {{"#", ";"}, {}, {dq, ap}, {}, {}, true}},
        {{"sql"}, {{"--"}, {{"/*", "*/"}}, {ap, dq}, {}, {}, false}},
        {{"lua"}, {{"--"}, {{"--[[", "]]"}}, {dq, ap}, {}, {}, false}},
        {{"hs"}, {{"--"}, {{"{-", "-}"}}, {dq}, {}, {}, false}},
        {{"html", "htm", "xhtml", "xml", "svg", "vue"}, {{}, {{"<!--", "-->"}}, {}, {}, {}, false}},
    };
    return table;
}

bool standsAt(const QString& line, qsizetype at, const QString& text) {
    return at + text.size() <= line.size() && QStringView(line).mid(at, text.size()) == text;
}

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

// The spaces and tabs trimmed, with the other Unicode space separators.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QStringView trimmedBlank(QStringView line) {
    qsizetype start = 0, end = line.size();
    while (start < end && isBlank(line[start]))
        ++start;
    while (end > start && isBlank(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

} // namespace

CommentMap::CommentMap(const QString& path, const QStringList& lines) {
    if (const std::optional<Syntax> found = syntax(path))
        scan(lines, *found);
    else
        fallback(lines);
}

std::optional<CommentMap::Syntax> CommentMap::syntax(const QString& path) {
    // Only the last part of the path counts, in lower case, so "src/Makefile" and "Dockerfile.dev"
    // are recognised without a known extension.
    const QString name = path.section(u'/', -1).toLower();
    if (name == u"makefile" || name == u"dockerfile" || name.startsWith(u"dockerfile."))
        return hashFamily();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    const QString extension = name.mid(dot + 1);
    for (const Family& family : families())
        for (const char* known : family.extensions)
            if (extension == QLatin1String(known)) return family.syntax;
    return std::nullopt;
}

// Ranges that merely touch do not overlap: a comment over columns 4 to 8 does not meet a range
// that starts at 9.
bool CommentMap::overlaps(qsizetype line, TextRange range) const {
    const auto found = spans.find(line);
    if (found == spans.end()) return false;
    for (const TextRange& span : found->second)
        if (span.location < range.end() && range.location < span.end()) return true;
    return false;
}

void CommentMap::add(qsizetype line, TextRange range) { spans[line].push_back(range); }

// `open` and `closing` outlive a line, while `oneLine` and `commentStart` start afresh on each
// one. A comment carried over from the line before therefore begins at column 0.
void CommentMap::scan(const QStringList& lines, const Syntax& syntax) {
    enum class Open { nothing, comment, string };
    Open open = Open::nothing;
    QString closing;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        const qsizetype length = line.size();
        // Being reset with each line, an unclosed quote, such as an apostrophe in plain text,
        // cannot swallow the lines that follow.
        std::optional<QString> oneLine; // the delimiter of an open one-line string
        qsizetype commentStart = 0;
        if (length == 0) {
            // An empty line inside a comment gets a range one unit wide, since a range of no width
            // at 0 would never overlap a query starting there.
            if (open == Open::comment) add(index, {0, 1});
            continue;
        }
        qsizetype at = 0;
        bool restIsComment = false;
        while (at < length && !restIsComment) {
            if (open == Open::comment) {
                if (standsAt(line, at, closing)) {
                    at += closing.size();
                    add(index, {commentStart, at - commentStart});
                    open = Open::nothing;
                    commentStart = 0;
                } else {
                    ++at;
                }
                continue;
            }
            if (open == Open::string || oneLine) {
                const QString& delimiter = oneLine ? *oneLine : closing;
                if (line[at] == u'\\') {
                    // Steps over the escaped character too, so the inner quote of "a\"b" does not
                    // end the string. After a backslash at the line's end `at` passes `length`,
                    // which the loop condition allows for.
                    at += 2;
                } else if (standsAt(line, at, delimiter)) {
                    at += delimiter.size();
                    if (oneLine) oneLine.reset();
                    else open = Open::nothing;
                } else {
                    ++at;
                }
                continue;
            }
            // The order of these tests matters. Doc and long quotes come before plain ones, or
            // `"""` would read as an empty string followed by an open one. Block openings come
            // before line markers, or Lua's `--[[` would be taken for a `--` comment that ends
            // with its line.
            const auto opens = [&]() {
                for (const QString& doc : syntax.docQuotes)
                    if (standsAt(line, at, doc)) {
                        open = Open::comment, closing = doc, commentStart = at;
                        at += doc.size();
                        return true;
                    }
                for (const auto& [opening, close] : syntax.blockPairs)
                    if (standsAt(line, at, opening)) {
                        open = Open::comment, closing = close, commentStart = at;
                        at += opening.size();
                        return true;
                    }
                for (const QString& marker : syntax.lineMarkers) {
                    if (!standsAt(line, at, marker)) continue;
                    // With the space rule, the `#` in "a#b" stays code while the one in "a #b"
                    // starts a comment.
                    if (at == 0 || !syntax.markerNeedsSpace || isSpaceOrTab(line[at - 1])) {
                        add(index, {at, length - at});
                        restIsComment = true;
                        return true;
                    }
                    break;
                }
                for (const QString& quote : syntax.longQuotes)
                    if (standsAt(line, at, quote)) {
                        open = Open::string, closing = quote;
                        at += quote.size();
                        return true;
                    }
                for (const QString& quote : syntax.quotes)
                    if (standsAt(line, at, quote)) {
                        oneLine = quote;
                        at += quote.size();
                        return true;
                    }
                return false;
            };
            if (!opens()) ++at;
        }
        if (open == Open::comment && !restIsComment)
            add(index, {commentStart, std::max<qsizetype>(length - commentStart, 1)});
    }
}

// A match marks the whole line, indentation included. Leads such as "# " and "* " end in a space
// so that "#include" and "*p = 0" stay code. No state is carried over, so a line inside a block
// comment counts only if it has such a lead itself.
void CommentMap::fallback(const QStringList& lines) {
    static const std::array<QString, 11> leads{
        QStringLiteral("//"),  QStringLiteral("/*"),      QStringLiteral("* "),
        QStringLiteral("*/"),  QStringLiteral("# "),      QStringLiteral("#!"),
        QStringLiteral("-- "), QStringLiteral("<!--"),    QStringLiteral("\"\"\""),
        QStringLiteral("'''"), QStringLiteral("; ")};
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QStringView trimmed = trimmedBlank(lines[index]);
        // Trimming takes the space off a bare "# ", so the lone sign needs its own test.
        const bool comment = trimmed == u"#" ||
                             std::any_of(leads.begin(), leads.end(), [&](const QString& lead) {
                                 return trimmed.startsWith(lead);
                             });
        if (comment) add(index, {0, lines[index].size()});
    }
}

} // namespace lumera
