#pragma once

// The word classes that frame grouping asks of a text: the lexical class of the word at a
// position and whether it belongs to a name. Behind an interface so that tests can fix the
// answers and a better tagger can take the rule-based one's place.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace lumera {

class WordTagger {
public:
    enum class LexicalClass {
        noun,
        verb,
        adjective,
        adverb,
        pronoun,
        determiner,
        particle,
        preposition,
        number,
        conjunction,
        interjection,
        otherWord
    };
    enum class NameType { personalName, placeName, organizationName };

    // A new tagger for each call that tags, so that calls on several threads share nothing.
    using Factory = std::function<std::unique_ptr<WordTagger>()>;

    virtual ~WordTagger() = default;

    // Tags `text`; the answers below refer to it until the next call.
    virtual void setText(const QString& text) = 0;
    // The class of the word holding the UTF-16 offset `position`; none outside every word.
    virtual std::optional<LexicalClass> lexicalClass(qsizetype position) const = 0;
    // The kind of name the word at `position` belongs to; none when it is not part of a name.
    virtual std::optional<NameType> nameType(qsizetype position) const = 0;

    // The tagger used when none is given: the rule-based English one.
    static Factory standard();
};

} // namespace lumera
