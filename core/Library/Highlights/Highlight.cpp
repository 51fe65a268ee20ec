/*
 * Compares highlights, finds their place in a reading plan and prepares their texts for display.
 * Places are matched by word range first and by wording second, with comparable putting both sides
 * in the same form so that case and spacing do not matter. token goes from the strictest match to
 * the loosest and returns at the first hit, so the order of its steps decides the result. Nothing
 * here changes the highlight.
 */
#include "Library/Highlights/Highlight.h"

#include "Model/Graphemes.h"
#include "Model/Newlines.h"

#include <algorithm>
#include <utility>

namespace lumera {

namespace {

constexpr std::array<std::pair<Highlight::Kind, std::string_view>, 2> kindNames{{
    {Highlight::Kind::sentence, "sentence"},
    {Highlight::Kind::selection, "selection"},
}};

} // namespace

std::string_view Highlight::rawValue(Kind kind) {
    return JsonCoding::enumToString(kindNames, kind);
}

std::optional<Highlight::Kind> Highlight::kindFrom(std::string_view rawValue) {
    return JsonCoding::enumFromString(kindNames, rawValue);
}

QString Highlight::label(Kind kind) {
    return kind == Kind::sentence ? QStringLiteral("Sentence") : QStringLiteral("Selection");
}

QString Highlight::comparable(const QString& text) {
    QStringList pieces;
    QString piece;
    for (QChar c : text) {
        if (c.isSpace()) {
            // exchange hands over the finished piece and empties it in one step; the isEmpty test
            // keeps a run of spaces from adding empty pieces.
            if (!piece.isEmpty()) pieces.push_back(std::exchange(piece, QString()));
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty()) pieces.push_back(piece);
    return pieces.join(u' ').toLower();
}

std::optional<QString> Highlight::line(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QStringList pieces;
    QString piece;
    for (QChar c : *text) {
        // Only newlines split here, so spacing inside a line stays: "a", two newlines, "b" become
        // "a b".
        if (isNewline(c)) {
            if (!piece.isEmpty()) pieces.push_back(std::exchange(piece, QString()));
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty()) pieces.push_back(piece);
    QString joined = pieces.join(u' ').trimmed();
    if (joined.isEmpty()) return std::nullopt;
    // Cutting at a grapheme bound keeps an accented letter or emoji whole. 140 characters give 141
    // bounds and stay; 141 give 142, and the text is cut at bounds[140], where the 140th character
    // ends.
    std::vector<qsizetype> bounds = Graphemes::bounds(joined);
    // bounds ends with the text's length, so it holds one more entry than characters.
    if (qsizetype(bounds.size()) > maxWhy + 1) joined.truncate(bounds[std::size_t(maxWhy)]);
    return joined;
}

bool Highlight::overlaps(const Highlight& other) const {
    // Two highlights that both lack a document pass this test and are compared further.
    if (documentID != other.documentID) return false;
    if (words && other.words) {
        const WordRange& a = *words;
        const WordRange& b = *other.words;
        if (b.last < a.first || a.last < b.first) return false;
        // Rows matter only when both ranges are one word, here the same one: 5 to 5 in row 1 and 5
        // to 5 in row 2 do not overlap, but 4 to 6 and 5 to 5 do. A missing row matches any row.
        if (a.first != a.last || b.first != b.last) return true;
        return !a.row || !b.row || *a.row == *b.row;
    }
    // The original wording is preferred, so a reworded highlight still matches a new one of the
    // same passage.
    return comparable(original.value_or(text)) == comparable(other.original.value_or(other.text));
}

std::optional<int> Highlight::token(const ReadingPlan& plan) const {
    // Words that no longer settle in the plan are no failure; the search goes on by sentence.
    if (words)
        if (auto settled = words->settled(plan)) return settled->first;
    if (sentence) {
        const QString target = comparable(*sentence);
        // The id counts only while its sentence still has the same wording; otherwise the wording
        // is looked for in the whole plan.
        if (sentenceID)
            if (const ReadingPlan::Sentence* named = plan.sentence(*sentenceID))
                if (comparable(plan.text(*named)) == target) return named->tokens.lower;
        for (const ReadingPlan::Sentence& candidate : plan.sentences)
            if (comparable(plan.text(candidate)) == target) return candidate.tokens.lower;
        // Finds a kept sentence that the plan now splits: "One. Two." is found at the sentence
        // "One.". Empty text is skipped because every string starts with the empty one.
        for (const ReadingPlan::Sentence& candidate : plan.sentences) {
            const QString text = plan.text(candidate);
            if (!text.isEmpty() && target.startsWith(comparable(text)))
                return candidate.tokens.lower;
        }
        // Kept when a title's full stop still ended a sentence: the piece now stands inside
        // one sentence of its block.
        for (const ReadingPlan::Sentence& candidate : plan.sentences)
            if ((!block || candidate.block == *block) && !target.isEmpty() &&
                comparable(plan.text(candidate)).contains(target))
                return candidate.tokens.lower;
    }
    // Last resort: the first word of the block, even when the wording is gone.
    if (block)
        for (const ReadingPlan::Token& candidate : plan.tokens)
            if (candidate.block == *block) return plan.indexOf(candidate);
    return std::nullopt;
}

std::optional<WordRange> Highlight::range(const ReadingPlan& plan) const {
    if (!words) return std::nullopt;
    return words->settled(plan);
}

std::vector<QUuid> Highlight::documents() const {
    std::vector<QUuid> found;
    auto add = [&](const std::optional<QUuid>& id) {
        if (id && std::find(found.begin(), found.end(), *id) == found.end()) found.push_back(*id);
    };
    add(documentID);
    for (const SourceRef& source : sources)
        if (source.passage) add(source.passage->document);
    return found;
}

QString Highlight::sourceLine() const {
    QString title = documentTitle;
    if (!documentInLibrary) title += QStringLiteral(" · Removed");
    return title + QStringLiteral(" · ") + label(kind);
}

} // namespace lumera
