#pragma once

#include "Model/Document.h"
#include "Model/Genre.h"
#include "Model/Marks.h"
#include "Model/SectionPlan.h"
#include "Model/TextRange.h"
#include "Reading/IndexRange.h"
#include "Reading/OptionalIndex.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace lumera {

struct ReadingFrame;

// What a document is made of for reading: its tokens (one per word, one per card), its
// sentences and its sections. Everything stored about reading (positions, word ranges,
// section records, sentence ids) is in these coordinates, so the same document and options
// always give the same plan, token for token. A plan is a value and never changes once built.
struct ReadingPlan {
    // Words per section.
    struct Options {
        int target = 600; // a section ends at the first block end where it holds this many
        int min = 150;    // fewest words before a heading or block end may end a section
        int max = 900;    // inside a block, a section ends at the first sentence end past this

        friend bool operator==(const Options&, const Options&) = default;
    };

    // Packed into 12 bytes: a long plan holds hundreds of thousands. A token's index is its
    // place in `tokens` (indexOf). The word's text is not kept here: text(token) reads it from
    // the plan's blockTexts, its marks, which most words have none of, from markedTokens, and
    // its sentence, which the sentences' own token ranges tell, from sentenceOf.
    struct Token {
        enum class Kind : quint8 { word, card };

        // Index into document.blocks: a body's 256 MB hold far fewer than 2^27 blocks.
        int block : 28 = 0;
        Kind kind : 1 = Kind::word;
        bool startsBlock : 1 = false;
        bool endsSentence : 1 = false;
        bool endsBlock : 1 = false;
        CompactTextRange range; // in the block's text; (0, 0) for a card

        bool isWord() const { return kind == Kind::word; }
        friend bool operator==(const Token& a, const Token& b) {
            return a.block == b.block && a.kind == b.kind && a.startsBlock == b.startsBlock &&
                   a.endsSentence == b.endsSentence && a.endsBlock == b.endsBlock &&
                   a.range == b.range;
        }
    };

    // The marks of a token that has any: the union over its word's characters.
    struct MarkedToken {
        int token = 0;
        Marks marks;

        friend bool operator==(const MarkedToken&, const MarkedToken&) = default;
    };

    // Its text is not kept here: text(sentence) reads it from the plan's blockTexts when
    // asked, so that a long plan's thousands of sentences are a few numbers each.
    struct Sentence {
        int index = 0;
        int block = 0;
        IndexRange tokens; // its word tokens; never empty
        TextRange range;   // its span in the block's text; a block's sentences tile its text

        // "s1", "s2", … in document order: made when asked, as a long plan holds thousands.
        QString id() const { return QStringLiteral("s") + QString::number(index + 1); }
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };

    struct Term {
        QString term; // as the section plan wrote it
        int sentence = 0;

        friend bool operator==(const Term&, const Term&) = default;
    };

    struct Shape {
        SectionPlan::Shape::Kind kind = SectionPlan::Shape::Kind::table;
        int sentence = 0;

        friend bool operator==(const Shape&, const Shape&) = default;
    };

    struct Section {
        int index = 0;
        std::optional<QString> title;
        IndexRange tokens; // never empty; sections tile 0..<token count
        IndexRange blocks; // the blocks of its first through its last token
        int wordCount = 0;
        IndexRange sentences; // 0..<0 when no token has a sentence
        std::vector<QString> keyIdeas;
        std::vector<std::optional<int>> ideaSentences; // exactly one per key idea
        std::vector<Term> terms;                       // at most SectionPlan::maxTerms
        std::optional<Shape> shape;
        std::optional<Genre> genre; // only for planned sections

        Section() = default;
        // Keeps ideaSentences exactly as long as keyIdeas: missing entries are absent,
        // surplus ones are dropped.
        Section(int index, std::optional<QString> title, IndexRange tokens, IndexRange blocks,
                int wordCount, IndexRange sentences, std::vector<QString> keyIdeas,
                std::vector<std::optional<int>> ideaSentences, std::vector<Term> terms,
                std::optional<Shape> shape, std::optional<Genre> genre);

        friend bool operator==(const Section&, const Section&) = default;
    };

    // A run of consecutive sentences of one block inside a section.
    struct Paragraph {
        int block = 0;
        IndexRange sentences;
        bool opens = false; // the run begins its block

        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    // A place at which a planned section may end.
    struct BreakCandidate {
        int end = 0;   // token index just past the place
        int words = 0; // word tokens from the start of the text to the place
        SectionPlan::Anchor anchor;

        friend bool operator==(const BreakCandidate&, const BreakCandidate&) = default;
    };

    // A later use of a term that a planned section defines (Reading/TermUse.h).
    struct TermUse;

    using BlockTokens = std::map<QString, IndexRange>;

    Document document;
    // Each block's text as its tokens read it: a card block's label, nothing for a separator.
    // A long plan's words would otherwise take one string each.
    std::vector<QString> blockTexts;
    std::vector<Token> tokens;
    std::vector<MarkedToken> markedTokens; // in token order; a card has no marks
    std::vector<Sentence> sentences;
    std::vector<Section> sections;
    BlockTokens blockTokens;
    Options options;
    bool isPlanned = false;
    std::vector<TermUse> termUses; // empty unless isPlanned

    ReadingPlan(Document document, Options options, bool usesSectionPlan);
    // Defined beside TermUse, so that this header need not complete it.
    ReadingPlan(const ReadingPlan&);
    ReadingPlan(ReadingPlan&&) noexcept;
    ReadingPlan& operator=(const ReadingPlan&);
    ReadingPlan& operator=(ReadingPlan&&) noexcept;
    ~ReadingPlan();

    // The word as it stands in its block's text, or the card's label; it views blockTexts, so
    // it lasts as long as this plan.
    QStringView text(const Token& token) const;
    QStringView text(int token) const { return text(tokens[size_t(token)]); }
    // The sentence's span of its block's text trimmed of white space and new lines; it shares
    // the block's characters rather than copying them.
    QString text(const Sentence& sentence) const;
    // The token's marks; none for most words and every card.
    Marks marks(int token) const;
    // The sentence that holds the token: every word has one, a card none.
    OptionalIndex sentenceOf(int token) const { return sentenceOf(sentences, token); }
    // The same among `sentences`, which list their word tokens in order.
    static OptionalIndex sentenceOf(const std::vector<Sentence>& sentences, int token);
    // The index of a token of this plan's `tokens`, and its marks.
    int indexOf(const Token& token) const { return int(&token - tokens.data()); }
    Marks marks(const Token& token) const { return marks(indexOf(token)); }

    // The number of word tokens (cards do not count).
    int wordCount() const { return words; }

    // The section whose tokens hold `token`; the last section for an index outside every
    // section; null only when there are no sections. Points into this plan.
    const Section* section(int token) const;

    // "s<n>" with 1 ≤ n ≤ the sentence count names sentence n − 1; anything else is absent.
    const Sentence* sentence(const QString& id) const;

    // The section's title, else its first `words` words (and "…" when it holds more), else
    // "Section <n>".
    QString label(const Section& section, int words) const;

    // The section's sentences cut into runs of one block each.
    std::vector<Paragraph> paragraphs(const Section& section) const;

    // The places where a planned section of this plan may end.
    std::vector<BreakCandidate> breakCandidates() const;

    // The label that stays pinned above the frames while the reader is in the token's block:
    // a callout's label, "List · 3 of 5" or the like for a list item, "Quote" for a quote;
    // empty for any other block (ReadingPlanPins.cpp).
    QString pin(const Token& token) const;
    // Whether the frame holds nothing but its block's pinned label, so that it need not flash.
    bool isPinnedLabel(const ReadingFrame& frame) const;

    // The place just past the sentence's last word; absent without a word token.
    std::optional<SectionPlan::Anchor> anchor(const Sentence& sentence) const;

    // The token range of every block that has tokens; a later block with the same id wins.
    static BlockTokens blockTokensOf(const Document& document, const std::vector<Token>& tokens);

    // The token index just past the place an anchor names, or absent. An offset resolves only
    // at a sentence end: after its last word and no later than the start of the next word.
    static std::optional<int> resolve(const SectionPlan::Anchor& anchor,
                                      const std::vector<Token>& tokens,
                                      const BlockTokens& blockTokens);

    // Every block end but a heading's, every sentence end inside a block of more than
    // options.max words, and the end of the text; in token order.
    static std::vector<BreakCandidate> breakCandidates(const Document& document,
                                                       const std::vector<Token>& tokens,
                                                       const std::vector<Sentence>& sentences,
                                                       const Options& options);

    // Why the section ends are unusable, in one sentence; absent when they are usable.
    static std::optional<QString> problem(const std::vector<int>& ends,
                                          const std::vector<BreakCandidate>& candidates,
                                          const Options& options);

    // Whether some choice of candidates divides the whole text into sections of allowed sizes.
    static bool hasValidEnds(const std::vector<BreakCandidate>& candidates, const Options& options);

private:
    int words = 0;

    void tokenizeBlocks();
    void divide(bool usesSectionPlan);

    static std::vector<int> headingEnds(const Document& document, const std::vector<Token>& tokens);
    static std::vector<int> chunkedEnds(const Document& document, const std::vector<Token>& tokens,
                                        const Options& options);
    std::optional<std::vector<int>> plannedEnds() const;
    std::vector<Section> sectionsFor(const std::vector<int>& ends,
                                     const std::vector<SectionPlan::Section>* planned) const;
    Section plannedSection(Section section, const SectionPlan::Section& planned) const;
    std::optional<int> ideaSentence(const QString& idea, const Section& section) const;
    std::optional<int> sentenceWithin(const SectionPlan::Anchor& anchor,
                                      const Section& section) const;
};

} // namespace lumera

// Member-by-member hashing of the plan's records: equal values hash equally.
template <> struct std::hash<lumera::IndexRange> {
    std::size_t operator()(const lumera::IndexRange& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Options> {
    std::size_t operator()(const lumera::ReadingPlan::Options& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Token> {
    std::size_t operator()(const lumera::ReadingPlan::Token& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Sentence> {
    std::size_t operator()(const lumera::ReadingPlan::Sentence& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Term> {
    std::size_t operator()(const lumera::ReadingPlan::Term& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Shape> {
    std::size_t operator()(const lumera::ReadingPlan::Shape& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Section> {
    std::size_t operator()(const lumera::ReadingPlan::Section& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::Paragraph> {
    std::size_t operator()(const lumera::ReadingPlan::Paragraph& value) const noexcept;
};
template <> struct std::hash<lumera::ReadingPlan::BreakCandidate> {
    std::size_t operator()(const lumera::ReadingPlan::BreakCandidate& value) const noexcept;
};
