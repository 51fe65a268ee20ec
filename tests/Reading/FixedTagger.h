/*
 * Finds the word around a position in the current text and looks it up in two maps, one for
 * classes and one for names. setText has to come before the questions, since each answer is worked
 * out from the stored text.
 */
#pragma once

// A tagger whose answers the test fixes: each word (lower-cased, without punctuation) has the
// class and name type listed for it; unlisted words are nouns and no names.

#include "Reading/WordTagger.h"

#include <QMap>
#include <memory>

namespace lumera {

class FixedTagger final : public WordTagger {
public:
    using Classes = QMap<QString, LexicalClass>;
    using Names = QMap<QString, NameType>;

    FixedTagger(Classes classes, Names names)
        : classes(std::move(classes)), names(std::move(names)) {}

    void setText(const QString& text) override { this->text = text; }
    std::optional<LexicalClass> lexicalClass(qsizetype position) const override {
        const QString word = wordAt(position);
        if (word.isEmpty()) return std::nullopt;
        return classes.value(word, LexicalClass::noun);
    }
    // The contains check is needed because value() would return a default NameType for an unlisted
    // word, which would look like a real answer.
    std::optional<NameType> nameType(qsizetype position) const override {
        const QString word = wordAt(position);
        if (!names.contains(word)) return std::nullopt;
        return names.value(word);
    }

    // The lambda holds its own copies of the maps, so the factory can outlive the arguments, and
    // each call makes a separate tagger.
    static Factory make(Classes classes, Names names = {}) {
        return [classes, names] { return std::make_unique<FixedTagger>(classes, names); };
    }

private:
    Classes classes;
    Names names;
    QString text;

    QString wordAt(qsizetype position) const {
        // Apostrophes belong to a word but hyphens do not: position 0 of "well-known" gives
        // "well". The bounds check also ends the two loops below at the edges of the text.
        const auto inWord = [this](qsizetype at) {
            return at >= 0 && at < text.size() &&
                   (text[at].isLetterOrNumber() || text[at] == u'\'');
        };
        if (!inWord(position)) return {};
        qsizetype start = position, end = position;
        while (inWord(start - 1))
            --start;
        while (inWord(end))
            ++end;
        // For "Don't go" and position 2, start goes back to 0 and end stops at 5, giving "don't".
        // Map keys must be lower case to match.
        return text.mid(start, end - start).toLower();
    }
};

} // namespace lumera
