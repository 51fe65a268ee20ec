#pragma once

#include "Reading/WordTagger.h"

#include <vector>

namespace lumera {

// A small rule-based tagger for English: closed word lists for the function words, a few
// suffix and neighbour rules for verbs, adverbs and adjectives, and capitalised runs for
// names. It is right often enough to keep function words with their content words; any
// other language mostly comes out as nouns, which only makes frames shorter.
class EnglishTagger final : public WordTagger {
public:
    void setText(const QString& text) override;
    std::optional<LexicalClass> lexicalClass(qsizetype position) const override;
    std::optional<NameType> nameType(qsizetype position) const override;

private:
    struct Word {
        qsizetype start = 0; // UTF-16 offsets into the text: start..<end
        qsizetype end = 0;
        QString key;                 // lower-cased
        bool capitalised = false;    // its first letter is upper case
        bool listed = false;         // found in the closed word lists
        bool startsSentence = false; // nothing but white space and quotes since a sentence end
        bool joinsPrevious = false;  // only white space between it and the word before
        LexicalClass lexical = LexicalClass::noun;
        std::optional<NameType> name;
    };

    std::vector<Word> tagged;

    const Word* wordAt(qsizetype position) const;
    void classify();
    void findNames();
};

} // namespace lumera
