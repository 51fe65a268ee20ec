/*
 * Carries box text from pieces to measured lines. Each piece's role and marks choose a face, and
 * the face becomes a cached character format. The pieces are then joined into one attributed
 * string whose paragraphs get their line height from the role that opens them. Laying out that
 * string yields line rectangles, baselines and character ranges, and each line can afterwards
 * answer caret positions from the layouts it shares.
 */
#include "Reading/Layout/Engine.h"

#include <QFontMetricsF>
#include <QTextCharFormat>
#include <algorithm>
#include <cmath>

namespace lumera {

using Role = BoxText::Role;

Engine::Engine(LayoutStyle style) : style(std::move(style)) {}

const LayoutFace& Engine::face(Role role, Marks marks) const {
    // Marks change the face of body text alone. Code wins over strong and emphasis, and the test
    // for both together must come before the single ones, which would match as well.
    switch (role.which) {
    case Role::Case::body:
        if (marks.contains(Marks::code)) return style.code;
        if (marks.contains(Marks{Marks::strong, Marks::emphasis})) return style.strongEmphasis;
        if (marks.contains(Marks::strong)) return style.strong;
        if (marks.contains(Marks::emphasis)) return style.emphasis;
        return style.body;
    case Role::Case::heading:
        return style.heading;
    case Role::Case::subheading:
        return style.subheading;
    case Role::Case::label:
        return style.label;
    case Role::Case::key:
        return style.key;
    case Role::Case::mark:
        return role.heavy ? style.heavyMark : style.mark;
    }
    return style.body;
}

// Two pieces with equal keys must look the same, because the key serves both the format cache and
// the merging of runs. Anything new that affects a format has to be added here.
Engine::FormatKey Engine::formatKey(const BoxText::Piece& piece) {
    return {piece.role.which, piece.role.heavy, piece.marks.rawValue};
}

const QTextCharFormat& Engine::format(const BoxText::Piece& piece) {
    const FormatKey key = formatKey(piece);
    const auto found = formatCache.find(key);
    // Formats are built from the style once and then reused, so a later change to the style would
    // not reach those already made. References into the map stay valid when more formats are
    // added.
    if (found != formatCache.end()) return found->second;
    const LayoutFace& chosen = face(piece.role, piece.marks);
    QFont font = fonts.font(chosen);
    font.setLetterSpacing(QFont::AbsoluteSpacing, chosen.tracking);
    QTextCharFormat made;
    made.setFont(font);
    switch (piece.role.which) {
    case Role::Case::body:
    case Role::Case::heading:
    case Role::Case::subheading:
        made.setFontStrikeOut(piece.marks.contains(Marks::strike));
        made.setFontUnderline(piece.marks.contains(Marks::link));
        break;
    case Role::Case::mark:
        // Qt ignores this property when laying out; AttributedString::draw reads it to lift the
        // glyphs.
        made.setProperty(AttributedString::raiseProperty, style.markRaise);
        break;
    case Role::Case::label:
    case Role::Case::key:
        break;
    }
    return formatCache.emplace(key, made).first->second;
}

AttributedString Engine::string(const BoxText& text) {
    AttributedString made;
    qsizetype paragraphStart = 0;
    std::optional<Role> paragraphRole;
    // Ends the current paragraph. An empty stretch adds none, so the final call does nothing extra
    // when the text already ended with a break.
    const auto close = [&] {
        const TextRange range{paragraphStart, made.text.size() - paragraphStart};
        if (range.length > 0 && paragraphRole)
            made.paragraphs.push_back({range, line(*paragraphRole)});
        paragraphStart = made.text.size();
        paragraphRole.reset();
    };
    std::optional<FormatKey> lastKey;
    for (const BoxText::Piece& piece : text.pieces) {
        if (!paragraphRole) paragraphRole = piece.role;
        if (!piece.text.isEmpty()) {
            // Neighbouring pieces in one format make one run: fewer runs, less to shape.
            const FormatKey key = formatKey(piece);
            // A callout label "NOTE" and its break share a key and become one run of length 5. A
            // match implies an earlier append, so there is a last run to extend.
            if (key == lastKey)
                made.formats.back().length += int(piece.text.size());
            else
                made.formats.append({int(made.text.size()), int(piece.text.size()), format(piece)});
            lastKey = key;
        }
        made.text += piece.text;
        // The break is appended before closing, so it counts in the paragraph it ends: "NOTE", a
        // break and "read" give ranges {0, 5} and {5, 4}.
        if (piece.text.size() == 1 && piece.text[0] == QChar(BoxText::paragraphBreak)) close();
    }
    close();
    return made;
}

double Engine::line(Role role) {
    const auto measured = [&](const LayoutFace& chosen) {
        const QFontMetricsF metrics(fonts.font(chosen));
        // The style's line height is a minimum: metrics adding up to 18.8 give 19 when the minimum
        // is 18, but 22 when it is 22.
        return std::max(style.line,
                        std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()));
    };
    switch (role.which) {
    case Role::Case::heading:
        return measured(style.heading);
    case Role::Case::subheading:
        return measured(style.subheading);
    case Role::Case::label:
        return style.calloutLabel;
    // Keys and marks are measured with the body face, so a paragraph that opens with a key is as
    // high as plain body text.
    case Role::Case::body:
    case Role::Case::key:
    case Role::Case::mark:
        return measured(style.body);
    }
    return style.line;
}

Engine::Laid Engine::lay(const AttributedString& string, double width) const {
    Laid laid;
    // The layouts are shared by the lines made below and live as long as any of them, which xs
    // depends on.
    auto layouts =
        std::make_shared<std::vector<std::unique_ptr<QTextLayout>>>(string.layouts(width));
    double stacked = 0; // every line takes its height where it is drawn, kept or not
    for (size_t p = 0; p < layouts->size(); ++p) {
        const QTextLayout& layout = *(*layouts)[p];
        const AttributedString::Paragraph& paragraph = string.paragraphs[p];
        const qsizetype start = paragraph.range.location;
        const int count = layout.lineCount();
        // The height is added in the loop header so that a skipped line still moves the next one
        // down, matching where the text is drawn.
        for (int l = 0; l < count; ++l, stacked += paragraph.lineHeight) {
            const QTextLine line = layout.lineAt(l);
            // A paragraph at 10 with length 12, whose last line starts at 6, gives 22 - 16 = 6
            // characters, the closing break among them.
            qsizetype length = line.textLength();
            // The last line holds the paragraph's break, as the break belongs to it.
            if (l == count - 1) length = paragraph.range.end() - (start + line.textStart());
            if (length <= 0) continue;
            Laid::Line made;
            made.rect = {line.x(), stacked, line.naturalTextWidth(), paragraph.lineHeight};
            made.baseline = line.y() + line.ascent();
            made.characters = {start + line.textStart(), length};
            made.layouts = layouts;
            made.paragraph = int(p);
            made.index = l;
            made.paragraphStart = start;
            laid.height = std::max(laid.height, made.rect.bottom());
            laid.lines.push_back(std::move(made));
        }
    }
    return laid;
}

double Engine::Laid::Line::xs(qsizetype offset) const {
    const QTextLayout& layout = *(*layouts)[size_t(paragraph)];
    // With that paragraph and line, offset 3 is first raised to 16 and becomes 6 within the
    // paragraph, the start of the line.
    const qsizetype clamped =
        std::clamp(offset, characters.location, characters.end()) - paragraphStart;
    // Offset 22 becomes 12, but the layout lacks the break and holds 11 characters, so the caret
    // stops at the end of the text.
    const int position = int(std::min<qsizetype>(clamped, layout.text().size()));
    return layout.lineAt(index).cursorToX(position);
}

} // namespace lumera
