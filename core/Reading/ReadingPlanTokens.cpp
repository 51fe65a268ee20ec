// A plan's tokens and sentences. A long document is read in stretches of whole blocks side
// by side: first each block's words and sentences, then, once every block's count is known,
// the tokens are written straight into their places in the plan.
#include "Reading/ReadingPlan.h"

#include "Model/Words.h"
#include "Reading/SentenceSegmenter.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace lumera {

namespace {

using Token = ReadingPlan::Token;
using Sentence = ReadingPlan::Sentence;

// A 456-page book reads as about 300,000 tokens.
static_assert(sizeof(Token) <= 12, "a token should stay small");

// How many runs of blocks each stretch's thread takes in turn, on average.
constexpr size_t runsPerStretch = 4;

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

// What one block gives the plan: a card, or its words and its sentences, whose indices and
// token ranges count from the block's start until the plan's numbering is known.
struct BlockReading {
    bool card = false;
    QString text;
    std::vector<CompactTextRange> words; // compact: every block's words wait at once
    std::vector<Sentence> sentences;
    // Its words that have marks, by their index in the block until placed, then in the plan.
    std::vector<ReadingPlan::MarkedToken> marked;

    int tokenCount() const { return card ? 1 : int(words.size()); }
};

BlockReading readBlock(const Block& block, int blockIndex, SentenceSegmenter& segmenter,
                       const std::vector<TextRange>* claimed) {
    BlockReading reading;
    if (!block.isReadable()) {
        reading.card = !block.kind.is(Block::Kind::Case::separator);
        return reading;
    }
    reading.text = block.text();
    const QString& text = reading.text;
    const std::vector<Marks> unitMarks = Words::unitMarks(block);
    const std::vector<TextRange> wordRanges = Words::ranges(text, unitMarks);
    if (wordRanges.empty()) return reading;
    reading.words.reserve(wordRanges.size());
    for (const TextRange& word : wordRanges)
        reading.words.emplace_back(word);
    if (std::any_of(unitMarks.begin(), unitMarks.end(), [](Marks m) { return !m.isEmpty(); })) {
        for (size_t w = 0; w < wordRanges.size(); ++w)
            if (const Marks marks = unionOfMarks(unitMarks, wordRanges[w]); !marks.isEmpty())
                reading.marked.push_back({int(w), marks});
    }

    std::vector<TextRange> ranges =
        claimed && !claimed->empty() ? *claimed : segmenter.ranges(text);
    if (ranges.empty()) ranges.push_back({0, text.size()});

    // Each word goes to the range it starts in; assignment never moves back, and the last
    // range takes the rest. A sentence begins wherever the range changes.
    std::vector<size_t> firstWordOfSentence;
    size_t current = 0, previous = 0;
    for (size_t w = 0; w < wordRanges.size(); ++w) {
        while (current + 1 < ranges.size() && wordRanges[w].location >= ranges[current].end())
            ++current;
        if (w == 0 || current != previous) firstWordOfSentence.push_back(w);
        previous = current;
    }

    // Sentences tile the block's text: text before the first word joins the first sentence,
    // and a range in which no word starts joins the sentence before it. A sentence never
    // starts after its first word nor inside the word before it, so that its range always
    // holds its words (claimed ranges may leave gaps or cut words).
    const size_t made = firstWordOfSentence.size();
    std::vector<qsizetype> starts(made + 1, 0);
    current = 0;
    for (size_t k = 1; k < made; ++k) {
        const size_t w = firstWordOfSentence[k];
        while (current + 1 < ranges.size() && wordRanges[w].location >= ranges[current].end())
            ++current;
        const qsizetype inRange = std::min(ranges[current].location, wordRanges[w].location);
        starts[k] = std::max(inRange, wordRanges[w - 1].end());
    }
    starts[made] = text.size();
    reading.sentences.reserve(made);
    for (size_t k = 0; k < made; ++k) {
        const size_t endWord = k + 1 < made ? firstWordOfSentence[k + 1] : wordRanges.size();
        Sentence sentence;
        sentence.index = int(k);
        sentence.block = blockIndex;
        sentence.range = {starts[k], starts[k + 1] - starts[k]};
        sentence.tokens = {int(firstWordOfSentence[k]), int(endWord)};
        reading.sentences.push_back(std::move(sentence));
    }
    return reading;
}

// Writes the block's tokens from `into` on and numbers its sentences from the plan's; `text`
// is the block's text kept by the plan, which the tokens' ranges index.
void placeBlock(const Block& block, int blockIndex, BlockReading& reading, int firstToken,
                int firstSentence, QString& text, Token* into) {
    if (reading.card) {
        text = block.cardLabel();
        Token& card = *into;
        card.kind = Token::Kind::card;
        card.block = blockIndex;
        card.startsBlock = card.endsSentence = card.endsBlock = true;
        return;
    }
    text = std::move(reading.text);
    const int count = int(reading.words.size());
    for (Sentence& sentence : reading.sentences) {
        const int number = firstSentence + sentence.index;
        for (int w = sentence.tokens.lower; w < sentence.tokens.upper; ++w) {
            Token& token = into[w];
            const CompactTextRange word = reading.words[size_t(w)];
            token.kind = Token::Kind::word;
            token.block = blockIndex;
            token.startsBlock = w == 0;
            token.endsBlock = w + 1 == count;
            token.endsSentence = w + 1 == sentence.tokens.upper;
            token.range = word;
        }
        sentence.index = number;
        sentence.tokens = {firstToken + sentence.tokens.lower, firstToken + sentence.tokens.upper};
    }
    for (ReadingPlan::MarkedToken& marked : reading.marked)
        marked.token += firstToken;
}

// Where each of `count` runs of blocks of about equal text begins, then the block count.
std::vector<int> evenStarts(const std::vector<qsizetype>& blockCharacters, qsizetype characters, qsizetype count) {
    std::vector<int> starts{0};
    qsizetype passed = 0;
    for (size_t i = 0; i + 1 < blockCharacters.size(); ++i) {
        passed += blockCharacters[i];
        if (qsizetype(starts.size()) < count &&
            passed >= characters * qsizetype(starts.size()) / count)
            starts.push_back(int(i + 1));
    }
    starts.push_back(int(blockCharacters.size()));
    return starts;
}

// Where each stretch of blocks begins, then the block count: stretches of about equal text,
// each big enough to be worth a thread of its own; one stretch for a short document.
std::vector<int> stretchStarts(const std::vector<qsizetype>& blockCharacters, qsizetype characters) {
    constexpr qsizetype leastPerStretch = 40'000;
    const auto cores = qsizetype(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return evenStarts(blockCharacters, characters, std::clamp<qsizetype>(characters / leastPerStretch, 1, cores));
}

// Runs `work` for every stretch, the first on this thread; an exception from any reaches the
// caller once all have ended.
template <class Work> void eachStretch(size_t stretches, const Work& work) {
    std::vector<std::future<void>> others;
    others.reserve(stretches);
    for (size_t k = 1; k < stretches; ++k)
        others.push_back(std::async(std::launch::async, [&work, k] { work(k); }));
    std::exception_ptr failure;
    try {
        work(0);
    } catch (...) {
        failure = std::current_exception();
    }
    for (auto& other : others) {
        try {
            other.get();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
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
    const size_t stretches = starts.size() - 1;

    std::vector<BlockReading> readings(blocks.size());
    // The blocks are read in short runs, each thread taking the next run as it is done: a
    // thread that other work holds back takes fewer, where equal shares waited for the slowest.
    const std::vector<int> runs =
        stretches > 1 ? evenStarts(blockCharacters, characters, qsizetype(stretches * runsPerStretch)) : starts;
    std::atomic<size_t> nextRun{0};
    eachStretch(stretches, [&](size_t) {
        SentenceSegmenter segmenter;
        for (size_t r = nextRun++; r + 1 < runs.size(); r = nextRun++)
            for (int i = runs[r]; i < runs[r + 1]; ++i) {
                const Block& block = blocks[size_t(i)];
                const auto found = claimed.find(block.id);
                readings[size_t(i)] =
                    readBlock(block, i, segmenter, found == claimed.end() ? nullptr : &found->second);
            }
    });

    std::vector<int> firstTokens(blocks.size() + 1, 0), firstSentences(blocks.size() + 1, 0);
    for (size_t i = 0; i < blocks.size(); ++i) {
        firstTokens[i + 1] = firstTokens[i] + readings[i].tokenCount();
        firstSentences[i + 1] = firstSentences[i] + int(readings[i].sentences.size());
    }
    // A long plan's tokens take tens of megabytes, and the first touch of each page of them
    // costs a fault: the stretches touch their own share of the storage side by side first.
    tokens.reserve(size_t(firstTokens.back()));
    if (stretches > 1) {
        auto* storage = reinterpret_cast<volatile char*>(tokens.data());
        eachStretch(stretches, [&](size_t k) {
            const size_t from = size_t(firstTokens[size_t(starts[k])]) * sizeof(Token);
            const size_t to = size_t(firstTokens[size_t(starts[k + 1])]) * sizeof(Token);
            for (size_t byte = from; byte < to; byte += 4096)
                storage[byte] = 0;
        });
    }
    tokens.resize(size_t(firstTokens.back()));
    blockTexts.assign(blocks.size(), QString());
    eachStretch(stretches, [&](size_t k) {
        for (int i = starts[k]; i < starts[k + 1]; ++i) {
            const size_t b = size_t(i);
            placeBlock(blocks[b], i, readings[b], firstTokens[b], firstSentences[b], blockTexts[b],
                       tokens.data() + firstTokens[b]);
            // Its ranges are done with: a long document's are let go as it goes.
            readings[b].words = {};
        }
    });

    size_t marked = 0;
    for (const BlockReading& reading : readings)
        marked += reading.marked.size();
    markedTokens.reserve(marked);
    for (const BlockReading& reading : readings)
        markedTokens.insert(markedTokens.end(), reading.marked.begin(), reading.marked.end());

    sentences.reserve(size_t(firstSentences.back()));
    for (BlockReading& reading : readings)
        for (Sentence& sentence : reading.sentences)
            sentences.push_back(std::move(sentence));
}

} // namespace lumera
