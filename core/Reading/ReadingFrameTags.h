#pragma once

// The facts frame grouping works from, computed once per call: per-token measures and the
// word classes from the tagger. Private to ReadingFrames.

#include "Reading/ReadingPlan.h"
#include "Reading/WordTagger.h"

#include <QSet>
#include <QString>
#include <unordered_map>
#include <vector>

namespace lumera::FrameFacts {

// What grouping measures of each token of the range, indexed by token − start.
struct Measures {
    int start = 0;
    std::vector<int> characters; // grapheme clusters
    std::vector<int> letters;    // characters holding a letter, mark or number
    std::vector<char> endsWithPunctuation;
    std::vector<char> startsWithNumber;
    std::vector<char> hasNumber;
    std::vector<QString> normalized;

    Measures(const ReadingPlan& plan, int start, int end);
    std::size_t at(int token) const { return std::size_t(token - start); }
};

// Word-class facts of the word tokens of the range.
struct Tags {
    int start = 0;
    std::vector<char> small;            // function words
    std::vector<char> verbs;            // tagged as verbs
    std::vector<char> objects;          // object pronouns
    std::unordered_map<int, int> names; // first token of a multi-word name → its token count

    Tags(const ReadingPlan& plan, int start, int end, const Measures& measures,
         const WordTagger::Factory& makeTagger);
    bool isSmall(int token) const { return small[std::size_t(token - start)] != 0; }
    bool isVerb(int token) const { return verbs[std::size_t(token - start)] != 0; }
    bool isObject(int token) const { return objects[std::size_t(token - start)] != 0; }
    int name(int token) const;

    static const QSet<QString>& auxiliaries();
    static const QSet<QString>& objectPronouns();
    // The UTF-16 offset of the first letter, mark or number of the token's range, or −1.
    static qsizetype firstLetter(const ReadingPlan::Token& token, const QString& blockText);
};

// The key terms of a section.
struct Terms {
    QSet<QString> words;                       // one-word terms, normalized
    std::vector<std::vector<QString>> phrases; // two to four normalized words each

    explicit Terms(const std::vector<QString>& keyIdeas);
    // Tokens of the term starting at `token`, or 0; a term never reaches `limit`.
    int match(int token, int limit, const Measures& measures) const;
};

// One of , ; : . ! ? … at the very end, after any closing quotes, parentheses or brackets.
bool endsWithEndPunctuation(QStringView text);

} // namespace lumera::FrameFacts
