/*
 * Builds a plan in its constructor and answers lookups on it. Construction depends on its order:
 * the tokens come first, since the block map and the word count are made from them, and term uses
 * are sought only once the sections are divided. The lookups bisect the ordered section, sentence
 * and mark lists, and text is cut from the stored block texts on demand.
 */
#include "Reading/ReadingPlan.h"

#include "Reading/ReadingPlanText.h"
#include "Reading/TermUse.h"

#include <algorithm>

namespace lumera {

ReadingPlan::Section::Section(int index, std::optional<QString> title, IndexRange tokens,
                              IndexRange blocks, int wordCount, IndexRange sentences,
                              std::vector<QString> keyIdeas,
                              std::vector<std::optional<int>> ideaSentences,
                              std::vector<Term> terms, std::optional<Shape> shape,
                              std::optional<Genre> genre)
    : index(index), title(std::move(title)), tokens(tokens), blocks(blocks), wordCount(wordCount),
      sentences(sentences), keyIdeas(std::move(keyIdeas)), ideaSentences(std::move(ideaSentences)),
      terms(std::move(terms)), shape(shape), genre(genre) {
    // Both names need this->, as the bare ones are the parameters, which have already been moved
    // from.
    this->ideaSentences.resize(this->keyIdeas.size());
}

ReadingPlan::ReadingPlan(Document document, Options options, bool usesSectionPlan)
    : document(std::move(document)), options(options) {
    tokenizeBlocks();
    blockTokens = blockTokensOf(this->document, tokens);
    for (const Token& token : tokens)
        if (token.isWord()) ++words;
    divide(usesSectionPlan);
    if (isPlanned) termUses = findTermUses(*this);
}

const ReadingPlan::Section* ReadingPlan::section(int token) const {
    if (sections.empty()) return nullptr;
    // Finds the first section that ends past the token. With sections 0..<5 and 5..<9, token 5
    // gives the second, because upper is exclusive. A negative token would land on the first
    // section, so it is tested separately below.
    auto after = std::upper_bound(
        sections.begin(), sections.end(), token,
        [](int index, const Section& section) { return index < section.tokens.upper; });
    if (token < 0 || after == sections.end()) return &sections.back();
    return &*after;
}

QStringView ReadingPlan::text(const Token& token) const {
    const QString& whole = blockTexts[size_t(token.block)];
    if (!token.isWord()) return whole;
    return QStringView(whole).mid(token.range.location, token.range.length);
}

QString ReadingPlan::text(const Sentence& sentence) const {
    return trimmedWhiteShared(blockTexts[size_t(sentence.block)], sentence.range.location,
                              sentence.range.length);
}

Marks ReadingPlan::marks(int token) const {
    // The bisection stops at the first entry not before the token, which may belong to a later
    // one, hence the comparison of indexes.
    const auto found = std::lower_bound(
        markedTokens.begin(), markedTokens.end(), token,
        [](const MarkedToken& marked, int index) { return marked.token < index; });
    return found != markedTokens.end() && found->token == token ? found->marks : Marks();
}

OptionalIndex ReadingPlan::sentenceOf(const std::vector<Sentence>& sentences, int token) {
    const auto after = std::upper_bound(
        sentences.begin(), sentences.end(), token,
        [](int index, const Sentence& sentence) { return index < sentence.tokens.upper; });
    // Sentences do not cover cards, so the one found may start after the token.
    if (after == sentences.end() || !after->tokens.contains(token)) return std::nullopt;
    return int(after - sentences.begin());
}

const ReadingPlan::Sentence* ReadingPlan::sentence(const QString& id) const {
    if (!id.startsWith(QLatin1Char('s'))) return nullptr;
    const auto number = parseInteger(QStringView(id).mid(1));
    // The range is checked on the wide number, before it is turned into an index: "s1" gives index
    // 0, and "s0" is absent.
    if (!number || *number < 1 || *number > qint64(sentences.size())) return nullptr;
    return &sentences[size_t(*number - 1)];
}

QString ReadingPlan::label(const Section& section, int count) const {
    if (section.title) return *section.title;
    QStringList shown;
    bool more = false;
    const int end = std::min(section.tokens.upper, int(tokens.size()));
    for (int i = std::max(section.tokens.lower, 0); i < end; ++i) {
        if (!tokens[size_t(i)].isWord()) continue;
        // Tested before adding, so the ellipsis appears only if a further word exists: with a
        // count of 2, three words give two and "…", while two words give just themselves.
        if (shown.size() == count) {
            more = true;
            break;
        }
        shown.push_back(text(i).toString());
    }
    if (shown.isEmpty() && !more)
        return QStringLiteral("Section ") + QString::number(section.index + 1);
    QString label = shown.join(QLatin1Char(' '));
    if (more) label += QChar(0x2026);
    return label;
}

std::vector<ReadingPlan::Paragraph> ReadingPlan::paragraphs(const Section& section) const {
    std::vector<Paragraph> result;
    for (int s = section.sentences.lower; s < section.sentences.upper; ++s) {
        const int block = sentences[size_t(s)].block;
        if (!result.empty() && result.back().block == block) {
            result.back().sentences.upper = s + 1;
            continue;
        }
        // Looks at the sentence before even when it lies in the previous section, so a block split
        // between sections opens only in the first of them.
        const bool opens = s == 0 || sentences[size_t(s - 1)].block != block;
        result.push_back({block, {s, s + 1}, opens});
    }
    return result;
}

} // namespace lumera
