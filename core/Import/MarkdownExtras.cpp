/*
 * Rewrites Markdown text before it is parsed and answers small questions while the parsed tree is
 * walked. The text goes through three passes over its lines: drawings, then display math, then
 * footnotes. Fence flags are worked out afresh before each pass, because the one before may have
 * added lines and fences. A pass does not rewrite what already stands in a fence, so "$$" inside a
 * fenced drawing or "[^" inside a fenced formula stays as written. The fences added here reach the
 * walker as code blocks, where the fence name and the drawing check decide what they become.
 */
#include "Import/MarkdownExtras.h"

#include "Import/FigureCheck.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

#include <QHash>

namespace lumera {

namespace {

constexpr qsizetype drawingReach = 4000; // lines a drawing may span, its first included
constexpr qsizetype mathReach = 200;     // lines from "$$" to its closing "$$"

// The fence put around drawings. Eight marks outlast any shorter tilde run inside the drawing, and
// drawingFenced turns away a drawing that holds eight in a row.
const QString& tildes() {
    static const QString eight(8, u'~');
    return eight;
}

// The fence now open: only the same mark, in a run at least this long, closes it, so three
// backticks inside a fence of four are content.
struct Fence {
    QChar mark;
    qsizetype run = 0;
};

qsizetype runOf(const QString& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] == text[from])
        ++end;
    return end - from;
}

// Copies the lines, wrapping each drawing that opens an unfenced line in a fence named
// "html-figure", the name Walker::codeBlock looks for.
QStringList drawingFenced(const QStringList& lines, const std::vector<bool>& fenced) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool opens =
            !fenced[i] && TextLines::trimmed(lines[i]).toLower().startsWith(QStringLiteral("<svg"));
        qsizetype closing = -1;
        // The search includes the opening line, so a drawing written on one line gives closing ==
        // i.
        for (qsizetype j = i; opens && j < std::min(lines.size(), i + drawingReach); ++j) {
            if (lines[j].contains(QStringLiteral("</svg>"), Qt::CaseInsensitive)) {
                closing = j;
                break;
            }
        }
        // A drawing with no end in reach, one that runs into an existing fence or one that holds
        // the fence's own tildes is left alone: its first line is copied and the next is looked at
        // by itself.
        bool clear = closing >= 0;
        for (qsizetype j = i; clear && j <= closing; ++j)
            clear = !fenced[j] && !lines[j].contains(tildes());
        if (!clear) {
            out << lines[i];
            continue;
        }
        out << QString() << tildes() + QStringLiteral("html-figure");
        out << lines.mid(i, closing - i + 1);
        out << tildes() << QString();
        i = closing;
    }
    return out;
}

void appendMath(QStringList& out, const QStringList& formula) {
    out << QString() << QStringLiteral("```math") << formula << QStringLiteral("```") << QString();
}

QStringList mathFenced(const QStringList& lines, const std::vector<bool>& fenced) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = TextLines::trimmed(lines[i]);
        if (fenced[i] || !t.startsWith(QStringLiteral("$$"))) {
            out << lines[i];
        } else if (t.size() >= 5 && t.endsWith(QStringLiteral("$$"))) {
            // Five characters hold the shortest formula: "$$x$$" gives "x", while "$$$$" has
            // nothing between its marks and stays text.
            appendMath(out, {TextLines::trimmed(t.mid(2, t.size() - 4))});
        } else if (t == QStringLiteral("$$")) {
            qsizetype k = i + 1;
            while (k < lines.size() &&
                   (fenced[k] || TextLines::trimmed(lines[k]) != QStringLiteral("$$")))
                ++k;
            // With no closing line in reach, the lone "$$" stays text and the lines after it are
            // read on their own.
            if (k < lines.size() && k - i <= mathReach) {
                appendMath(out, lines.mid(i + 1, k - i - 1));
                i = k;
            } else {
                out << lines[i];
            }
        } else {
            out << lines[i];
        }
    }
    return out;
}

const TextPattern& definitionPattern() {
    static const TextPattern pattern(QStringLiteral("^ {0,3}\\[\\^([^\\]\\s]+)\\]:[ \\t]*(.*)$"));
    return pattern;
}

const TextPattern& referencePattern() {
    static const TextPattern pattern(QStringLiteral("\\[\\^([^\\]\\s]+)\\]"));
    return pattern;
}

struct Notes {
    QHash<QString, QString> definitions;
    QStringList order; // labels by first reference
};

// The references of one stretch outside inline code, raised.
QString numbered(const QString& part, Notes& notes) {
    QString out;
    qsizetype from = 0;
    while (auto match = referencePattern().find(part, from)) {
        const QString& label = match->groups[1];
        out += part.mid(from, match->start - from);
        from = match->end;
        // A label nobody defines keeps its brackets, so ordinary text of that shape is not lost.
        if (!notes.definitions.contains(label)) {
            out += match->groups[0];
            continue;
        }
        // The number is the label's place in the order, which all lines share: with x and y
        // defined, references to x, y and x again give 1, 2 and 1.
        if (!notes.order.contains(label)) notes.order << label;
        out += MarkdownExtras::raised(int(notes.order.indexOf(label)) + 1);
    }
    return out + part.mid(from);
}

// Takes two passes, because a reference may stand before its definition: the first lifts the
// definitions out, the second numbers the references in what is left.
QStringList footnoted(const QStringList& lines, const std::vector<bool>& fenced) {
    Notes notes;
    QStringList kept;
    std::vector<bool> keptFenced;
    bool anyDefinition = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto match = fenced[i] ? std::nullopt : definitionPattern().find(lines[i]);
        if (!match) {
            kept << lines[i];
            // The flags are copied along with the lines, since taking definitions out shifts every
            // later index.
            keptFenced.push_back(fenced[i]);
            continue;
        }
        anyDefinition = true;
        QString text = match->groups[2];
        // Lines indented by four spaces or a tab continue the definition and are joined to it with
        // single spaces; a fenced line ends it.
        while (i + 1 < lines.size() && !fenced[i + 1] &&
               (lines[i + 1].startsWith(QStringLiteral("    ")) || lines[i + 1].startsWith(u'\t')))
            text += u' ' + TextLines::trimmed(lines[++i]);
        // The first definition of a label wins; a later one is still taken out of the text.
        if (!notes.definitions.contains(match->groups[1]))
            notes.definitions.insert(match->groups[1], TextLines::trimmed(text));
    }
    if (!anyDefinition) return lines;

    QStringList out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (keptFenced[i] || !kept[i].contains(QStringLiteral("[^"))) {
            out << kept[i];
            continue;
        }
        // Splitting at backticks puts the text outside inline code at even places: "a `b` c" gives
        // three parts, and only the first and third are numbered.
        QStringList parts = kept[i].split(u'`');
        for (qsizetype p = 0; p < parts.size(); p += 2)
            parts[p] = numbered(parts[p], notes);
        out << parts.join(u'`');
    }
    // Definitions that no reference names are not listed, and with no references at all there is
    // no notes section.
    if (notes.order.isEmpty()) return out;
    out << QString() << QStringLiteral("## Notes") << QString();
    for (qsizetype n = 0; n < notes.order.size(); ++n)
        out << QString::number(n + 1) + QStringLiteral(". ") + notes.definitions[notes.order[n]];
    return out;
}

} // namespace

namespace MarkdownExtras {

// Goes through the lines once, remembering the open fence. A fence that is never closed flags
// everything to the end of the text.
std::vector<bool> fencedLines(const QStringList& lines) {
    std::vector<bool> flags(size_t(lines.size()), false);
    std::optional<Fence> open;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        const bool hasRest = indent < line.size();
        const QChar first = hasRest ? line[indent] : QChar();
        const qsizetype run = hasRest ? runOf(line, indent) : 0;
        if (open) {
            flags[size_t(i)] = true;
            // Anything but white space after the marks makes the line content, so a fence line
            // with a name cannot close a fence.
            if (hasRest && first == open->mark && run >= open->run &&
                line.mid(indent + run).trimmed().isEmpty())
                open.reset();
        } else if (indent <= 3 && (first == u'`' || first == u'~') && run >= 3) {
            flags[size_t(i)] = true;
            open = Fence{first, run};
        }
    }
    return flags;
}

QString raised(int number) {
    // The code points are not consecutive, so each digit is looked up by its value. The number
    // must not be negative, as a minus sign has no place in the table.
    static const char16_t digits[] = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                      0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    QString text;
    for (const QChar digit : QString::number(number))
        text += QChar(digits[digit.unicode() - u'0']);
    return text;
}

QString prepared(const QString& text) {
    if (!text.contains(QStringLiteral("$$")) && !text.contains(QStringLiteral("[^")) &&
        !text.contains(QStringLiteral("<svg"), Qt::CaseInsensitive))
        return text;
    QStringList lines = TextLines::split(text);
    lines = drawingFenced(lines, fencedLines(lines));
    lines = mathFenced(lines, fencedLines(lines));
    lines = footnoted(lines, fencedLines(lines));
    return lines.join(u'\n');
}

std::optional<InlineTag> inlineTag(const QString& raw) {
    static const TextPattern start(QStringLiteral("^<\\s*/?\\s*[A-Za-z]+"));
    const auto match = start.find(raw);
    if (!match) return std::nullopt;
    // The match ends with the tag's name, so attributes play no part, and a slash counts as
    // closing only when it stands before the name.
    const QString& matched = match->groups[0];
    QString name;
    for (const QChar c : matched)
        if (c.isLetter()) name += c.toLower();
    static const QHash<QString, Marks> marks{
        {"kbd", Marks::code},      {"code", Marks::code},  {"samp", Marks::code},
        {"tt", Marks::code},       {"s", Marks::strike},   {"del", Marks::strike},
        {"strike", Marks::strike}, {"b", Marks::strong},   {"strong", Marks::strong},
        {"i", Marks::emphasis},    {"em", Marks::emphasis}};
    const auto found = marks.constFind(name);
    if (found == marks.constEnd()) return std::nullopt;
    return InlineTag{name, matched.contains(u'/'), *found};
}

bool draws(const QString& html) {
    static const TextPattern drawing(QStringLiteral("(?i)<\\s*(svg|canvas|script)[\\s>]"));
    // The name must be followed by white space or ">", so a longer tag name that merely begins
    // with "svg" does not count.
    return drawing.foundIn(html) && !FigureCheck::htmlProblem(html);
}

std::optional<Block::Embed> embed(const std::optional<QString>& fence) {
    if (!fence) return std::nullopt;
    // The whole info string must match: "Math" names a figure, but "math" followed by another word
    // stays a code block.
    const QString lowered = fence->toLower();
    if (lowered == QStringLiteral("mermaid")) return Block::Embed::mermaid;
    if (lowered == QStringLiteral("math")) return Block::Embed::math;
    return std::nullopt;
}

} // namespace MarkdownExtras

} // namespace lumera
