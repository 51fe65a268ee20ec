#include "Reading/ReadingPlan.h"

#include "Reading/ReadingPlanText.h"
#include "Reading/SentenceSegmenter.h"
#include "Reading/TermUse.h"
#include "Model/Words.h"

#include <algorithm>
#include <future>
#include <thread>

namespace lumera {

namespace {

// The text ranges of the claims anchored to text, by block id, each list sorted by start
// (ties keep their order). Row anchors are passed over.
std::map<QString, std::vector<TextRange>> claimedSentences(const Document& document) {
    std::map<QString, std::vector<TextRange>> claimed;
    if (!document.claims) return claimed;
    for (const Claim& claim : *document.claims) {
        if (const auto* text = claim.anchor.asText())
            claimed[text->block].push_back({text->start, text->length});
    }
    for (auto& [block, ranges] : claimed)
        std::stable_sort(ranges.begin(), ranges.end(), [](const TextRange& a, const TextRange& b) {
            return a.location < b.location;
        });
    return claimed;
}

Marks unionOfMarks(const std::vector<Marks>& unitMarks, TextRange range) {
    Marks marks;
    const qsizetype end = std::min<qsizetype>(range.end(), qsizetype(unitMarks.size()));
    for (qsizetype unit = std::max<qsizetype>(range.location, 0); unit < end; ++unit)
        marks.insert(unitMarks[size_t(unit)]);
    return marks;
}

} // namespace

ReadingPlan::Section::Section(int index, std::optional<QString> title, IndexRange tokens,
                              IndexRange blocks, int wordCount, IndexRange sentences,
                              std::vector<QString> keyIdeas,
                              std::vector<std::optional<int>> ideaSentences,
                              std::vector<Term> terms, std::optional<Shape> shape,
                              std::optional<Genre> genre)
    : index(index), title(std::move(title)), tokens(tokens), blocks(blocks), wordCount(wordCount),
      sentences(sentences), keyIdeas(std::move(keyIdeas)), ideaSentences(std::move(ideaSentences)),
      terms(std::move(terms)), shape(shape), genre(genre) {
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

namespace {

using Token = ReadingPlan::Token;
using Sentence = ReadingPlan::Sentence;

// The tokens and sentences of a stretch of blocks, their indices counted from the stretch's
// start.
struct Tokenized {
    std::vector<Token> tokens;
    std::vector<Sentence> sentences;
};

void tokenize(const Document& document, int blockIndex, SentenceSegmenter& segmenter,
              const std::vector<TextRange>* claimed, Tokenized& into) {
    auto& tokens = into.tokens;
    auto& sentences = into.sentences;
    const Block& block = document.blocks[size_t(blockIndex)];
    const QString text = block.text();
    const std::vector<Marks> unitMarks = Words::unitMarks(block);
    const std::vector<TextRange> wordRanges = Words::ranges(text, unitMarks);
    if (wordRanges.empty()) return;

    std::vector<TextRange> ranges =
        claimed && !claimed->empty() ? *claimed : segmenter.ranges(text);
    if (ranges.empty()) ranges.push_back({0, text.size()});

    // Each word goes to the range it starts in; assignment never moves back, and the last
    // range takes the rest.
    std::vector<size_t> rangeOfWord(wordRanges.size());
    size_t current = 0;
    for (size_t w = 0; w < wordRanges.size(); ++w) {
        while (current + 1 < ranges.size() && wordRanges[w].location >= ranges[current].end())
            ++current;
        rangeOfWord[w] = current;
    }

    const int firstToken = int(tokens.size());
    int sentenceNumber = int(sentences.size()) - 1;
    std::vector<size_t> firstWordOfSentence; // per sentence made here
    for (size_t w = 0; w < wordRanges.size(); ++w) {
        if (w == 0 || rangeOfWord[w] != rangeOfWord[w - 1]) {
            ++sentenceNumber;
            firstWordOfSentence.push_back(w);
        }
        const bool last = w + 1 == wordRanges.size();
        Token token;
        token.index = int(tokens.size());
        token.text = text.mid(wordRanges[w].location, wordRanges[w].length);
        token.kind = Token::Kind::word;
        token.block = blockIndex;
        token.sentence = sentenceNumber;
        token.marks = unionOfMarks(unitMarks, wordRanges[w]);
        token.startsBlock = w == 0;
        token.endsBlock = last;
        token.endsSentence = last || rangeOfWord[w + 1] != rangeOfWord[w];
        token.range = wordRanges[w];
        tokens.push_back(std::move(token));
    }

    // Sentences tile the block's text: text before the first word joins the first sentence,
    // and a range in which no word starts joins the sentence before it. A sentence never
    // starts after its first word nor inside the word before it, so that its range always
    // holds its words (claimed ranges may leave gaps or cut words).
    const size_t made = firstWordOfSentence.size();
    std::vector<qsizetype> starts(made + 1, 0);
    for (size_t k = 1; k < made; ++k) {
        const size_t w = firstWordOfSentence[k];
        const qsizetype inRange = std::min(ranges[rangeOfWord[w]].location, wordRanges[w].location);
        starts[k] = std::max(inRange, wordRanges[w - 1].end());
    }
    starts[made] = text.size();
    for (size_t k = 0; k < made; ++k) {
        const size_t endWord = k + 1 < made ? firstWordOfSentence[k + 1] : wordRanges.size();
        Sentence sentence;
        sentence.index = int(sentences.size());
        sentence.block = blockIndex;
        sentence.range = {starts[k], starts[k + 1] - starts[k]};
        sentence.text = trimmedWhite(QStringView(text).mid(starts[k], sentence.range.length));
        sentence.tokens = {firstToken + int(firstWordOfSentence[k]), firstToken + int(endWord)};
        sentences.push_back(std::move(sentence));
    }
}

// A long document is tokenised in stretches of whole blocks side by side, each big enough
// to be worth a thread; a short one in one stretch. Answers where each stretch begins, then
// the block count.
std::vector<int> stretchStarts(const std::vector<qsizetype>& blockCharacters, qsizetype characters) {
    constexpr qsizetype leastPerStretch = 40'000;
    const auto cores = qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    const qsizetype count = std::clamp<qsizetype>(characters / leastPerStretch, 1, cores);
    std::vector<int> starts{0};
    qsizetype passed = 0;
    for (size_t i = 0; i < blockCharacters.size(); ++i) {
        passed += blockCharacters[i];
        if (qsizetype(starts.size()) < count &&
            passed >= characters * qsizetype(starts.size()) / count && i + 1 < blockCharacters.size())
            starts.push_back(int(i + 1));
    }
    starts.push_back(int(blockCharacters.size()));
    return starts;
}

} // namespace

void ReadingPlan::tokenizeBlocks() {
    const auto claimed = claimedSentences(document);
    const auto& blocks = document.blocks;
    std::vector<qsizetype> blockCharacters(blocks.size(), 0);
    qsizetype characters = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        for (const Run& run : blocks[i].runs)
            blockCharacters[i] += run.text.size();
        characters += blockCharacters[i];
    }
    const std::vector<int> starts = stretchStarts(blockCharacters, characters);
    std::vector<Tokenized> stretches(starts.size() - 1);
    const auto tokenizeStretch = [&](size_t k) {
        SentenceSegmenter segmenter;
        Tokenized& into = stretches[k];
        // Room for one token per four characters, more than prose needs: growing the list
        // would move every token, and room never written costs no memory.
        qsizetype stretchCharacters = 0;
        for (int i = starts[k]; i < starts[k + 1]; ++i)
            stretchCharacters += blockCharacters[size_t(i)];
        into.tokens.reserve(size_t(stretchCharacters / 4 + starts[k + 1] - starts[k]));
        for (int i = starts[k]; i < starts[k + 1]; ++i) {
            const Block& block = blocks[size_t(i)];
            if (block.isReadable()) {
                auto found = claimed.find(block.id);
                tokenize(document, i, segmenter, found == claimed.end() ? nullptr : &found->second,
                         into);
            } else if (!block.kind.is(Block::Kind::Case::separator)) {
                Token card;
                card.index = int(into.tokens.size());
                card.text = block.cardLabel();
                card.kind = Token::Kind::card;
                card.block = i;
                card.startsBlock = card.endsSentence = card.endsBlock = true;
                into.tokens.push_back(std::move(card));
            }
        }
    };
    std::vector<std::future<void>> others;
    for (size_t k = 1; k < stretches.size(); ++k)
        others.push_back(std::async(std::launch::async, tokenizeStretch, k));
    tokenizeStretch(0);
    for (auto& other : others)
        other.get();

    tokens = std::move(stretches[0].tokens);
    sentences = std::move(stretches[0].sentences);
    size_t tokenCount = 0, sentenceCount = 0;
    for (const Tokenized& stretch : stretches) {
        tokenCount += stretch.tokens.size();
        sentenceCount += stretch.sentences.size();
    }
    tokens.reserve(tokenCount);
    sentences.reserve(sentenceCount);
    for (size_t k = 1; k < stretches.size(); ++k) {
        const int tokenBase = int(tokens.size());
        const int sentenceBase = int(sentences.size());
        for (Token& token : stretches[k].tokens) {
            token.index += tokenBase;
            if (token.sentence) *token.sentence += sentenceBase;
            tokens.push_back(std::move(token));
        }
        for (Sentence& sentence : stretches[k].sentences) {
            sentence.index += sentenceBase;
            sentence.tokens = {sentence.tokens.lower + tokenBase, sentence.tokens.upper + tokenBase};
            sentences.push_back(std::move(sentence));
        }
    }
    for (Sentence& sentence : sentences)
        sentence.id = QStringLiteral("s") + QString::number(sentence.index + 1);
}

const ReadingPlan::Section* ReadingPlan::section(int token) const {
    if (sections.empty()) return nullptr;
    auto after = std::upper_bound(
        sections.begin(), sections.end(), token,
        [](int index, const Section& section) { return index < section.tokens.upper; });
    if (token < 0 || after == sections.end()) return &sections.back();
    return &*after;
}

const ReadingPlan::Sentence* ReadingPlan::sentence(const QString& id) const {
    if (!id.startsWith(QLatin1Char('s'))) return nullptr;
    const auto number = parseInteger(QStringView(id).mid(1));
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
        if (shown.size() == count) {
            more = true;
            break;
        }
        shown.push_back(tokens[size_t(i)].text);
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
        const bool opens = s == 0 || sentences[size_t(s - 1)].block != block;
        result.push_back({block, {s, s + 1}, opens});
    }
    return result;
}

} // namespace lumera
