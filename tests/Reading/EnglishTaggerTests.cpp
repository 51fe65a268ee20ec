/*
 * Asks an EnglishTagger for the lexical class and name type at positions in a text and compares
 * them with expected values. The table tests go through tag, which sets up a new tagger for each
 * question, so nothing carries over between rows. The position test keeps one tagger and replaces
 * its text instead. An empty optional is an expected answer too: no word at that position or, for
 * names, a word that is no name.
 */
#include "Reading/EnglishTagger.h"

#include <gtest/gtest.h>

using namespace lumera;
using Class = WordTagger::LexicalClass;
using NameType = WordTagger::NameType;

namespace {

// The tagger's answer for the first occurrence of `word` in `text`.
struct Tagged {
    std::optional<Class> lexical;
    std::optional<NameType> name;
};
Tagged tag(const QString& text, const QString& word) {
    EnglishTagger tagger;
    tagger.setText(text);
    // The search is by characters, not whole words, so a word that also sits inside an earlier one
    // would be looked up there. A missing word gives -1, which fails the check below but does not
    // stop the test.
    const qsizetype at = text.indexOf(word);
    EXPECT_GE(at, 0) << word.toStdString();
    return {tagger.lexicalClass(at), tagger.nameType(at)};
}

} // namespace

TEST(EnglishTaggerTests, classesOfWords) {
    // Several rows share one sentence, so a class has to come from the word asked for and not from
    // the text as a whole. The contractions and the hyphenated word are each looked up by their
    // first character.
    const struct {
        QString text;
        QString word;
        Class lexical;
    } cases[] = {
        {"He quickly walked to the store.", "He", Class::pronoun},
        {"He quickly walked to the store.", "quickly", Class::adverb},
        {"He quickly walked to the store.", "walked", Class::verb},
        {"He quickly walked to the store.", "to", Class::preposition},
        {"He quickly walked to the store.", "the", Class::determiner},
        {"He quickly walked to the store.", "store", Class::noun},
        {"cats and dogs", "and", Class::conjunction},
        {"it is not here", "not", Class::particle},
        {"They can't stop", "can't", Class::verb},
        {QStringLiteral("It\u2019s fine"), QStringLiteral("It\u2019s"), Class::pronoun},
        {"we want to swim", "swim", Class::verb},
        {"they build houses", "build", Class::verb},
        {"a running tap", "running", Class::adjective},
        {"a dangerous road", "dangerous", Class::adjective},
        {"in 1984 it rained", "1984", Class::number},
        {"a well-known fact", "well-known", Class::noun},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tag(c.text, c.word).lexical, c.lexical)
            << c.text.toStdString() << " / " << c.word.toStdString();
}

TEST(EnglishTaggerTests, namesAreRunsOfCapitalisedWords) {
    // Both words of a run must get the type of the whole run: "Acme" is an organization only
    // together with "Corporation".
    const QString text = "Marie Curie visited Acme Corporation in New York, then met Ada Lovelace.";
    const struct {
        QString word;
        std::optional<NameType> name;
    } cases[] = {
        {"Marie", NameType::personalName},
        {"Curie", NameType::personalName},
        {"visited", std::nullopt},
        {"Acme", NameType::organizationName},
        {"Corporation", NameType::organizationName},
        {"New", NameType::placeName},
        {"York", NameType::placeName},
        {"Ada", NameType::personalName},
        {"Lovelace", NameType::personalName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tag(text, c.word).name, c.name) << c.word.toStdString();

    // A capitalised word opening a sentence is no name on its own, nor is a function word.
    EXPECT_EQ(tag("Rivers flow. The cat sat.", "Rivers").name, std::nullopt);
    // "The" stands in the middle of the text but opens its second sentence.
    EXPECT_EQ(tag("Rivers flow. The cat sat.", "The").name, std::nullopt);
    // Punctuation between two capitalised words ends the run.
    EXPECT_EQ(tag("We met in Paris, Marie Curie too.", "Paris").name, NameType::placeName);
    EXPECT_EQ(tag("We met in Paris, Marie Curie too.", "Marie").name, NameType::personalName);
}

TEST(EnglishTaggerTests, positionsAreUtf16OffsetsInAnyScript) {
    EnglishTagger tagger;
    // The emoji takes two UTF-16 units, 0 and 1. "the" therefore starts at 3, the Cyrillic word at
    // 7 and the Greek one at 13, and the text is 17 units long.
    const QString text = QStringLiteral("\U0001F600 the \u043A\u043E\u0448\u043A\u0430 "
                                        "\u03B3\u03AC\u03C4\u03B1");
    tagger.setText(text);
    EXPECT_EQ(tagger.lexicalClass(0), std::nullopt); // an emoji is no word
    EXPECT_EQ(tagger.lexicalClass(1), std::nullopt);
    EXPECT_EQ(tagger.lexicalClass(3), Class::determiner);
    EXPECT_EQ(tagger.lexicalClass(7), Class::noun);
    EXPECT_EQ(tagger.lexicalClass(text.size() - 1), Class::noun);
    // The end of the text, 17, is already outside it, and a negative position is answered without
    // a word as well.
    EXPECT_EQ(tagger.lexicalClass(text.size()), std::nullopt);
    EXPECT_EQ(tagger.lexicalClass(-1), std::nullopt);

    // A new text replaces the old one.
    tagger.setText(QString());
    // Position 3 held a determiner in the old text, so an answer here would mean that old results
    // were kept.
    EXPECT_EQ(tagger.lexicalClass(3), std::nullopt);
}

TEST(EnglishTaggerTests, standardFactoryMakesTheEnglishTagger) {
    // standard() returns a factory; the second pair of parentheses calls it to make the tagger.
    auto tagger = WordTagger::standard()();
    tagger->setText("of the");
    EXPECT_EQ(tagger->lexicalClass(0), Class::preposition);
    EXPECT_EQ(tagger->lexicalClass(3), Class::determiner);
}
