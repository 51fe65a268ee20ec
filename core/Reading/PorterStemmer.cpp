/*
 * Stems a word by cutting and replacing suffixes in a fixed buffer, in steps that each work on
 * what the step before left. Both stem() overloads first turn away words that don't fit the rules
 * or the buffer, then run the same steps. The steps talk through two indices: a successful ends()
 * marks where the stem before the suffix stops, and measure() and hasVowel() judge just that part.
 * A suffix must therefore be matched before its stem is judged or replaced.
 */
#include "Reading/PorterStemmer.h"

#include <array>
#include <cstring>

namespace lumera::PorterStemmer {

namespace {

bool isStemmable(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isStemmableWord(std::string_view word) {
    if (word.size() < minimumBytes || word.size() > maximumBytes) return false;
    for (char c : word)
        if (!isStemmable(c)) return false;
    return true;
}

// The working record of one call: the word's bytes, the index of its last byte (k) and the
// index just before the suffix the last successful ends() matched (j). Rules only ever
// shorten the word or regrow it by a byte after cutting more, so the word never outgrows
// the bytes it came with; the slack is there for safety alone.
struct Stem {
    std::array<char, maximumBytes + 8> b{};
    int k = 0;
    int j = 0;

    // `word` is stemmable: 3 to 64 bytes of "a"-"z" and "0"-"9".
    template <class Unit> Stem(const Unit* word, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            b[i] = char(word[i]);
        k = static_cast<int>(size) - 1;
    }

    void run() {
        step1ab();
        // Step 1 can leave a single letter, as "ies" becomes "i"; there is nothing more to strip
        // then.
        if (k > 0) {
            step1c();
            step2();
            step3();
            step4();
            step5();
        }
    }

    bool isConsonant(int i) const {
        switch (b[i]) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return false;
        case 'y':
            // A "y" is a vowel after a consonant, as in "sky", and a consonant at the start or
            // after a vowel, as in "toy". Digits fall to the default and count as consonants.
            return i == 0 ? true : !isConsonant(i - 1);
        default:
            return true;
        }
    }

    // m of b[0..j], the stem written as [C](VC)^m[V].
    int measure() const {
        int n = 0;
        int i = 0;
        while (i <= j && isConsonant(i))
            ++i;
        // Each round passes one run of vowels and the consonants after it: "troubl" gives 1 and
        // "privat" 2. A closing run of vowels adds nothing.
        while (i <= j) {
            while (i <= j && !isConsonant(i))
                ++i;
            if (i > j) break;
            ++n;
            while (i <= j && isConsonant(i))
                ++i;
        }
        return n;
    }

    bool hasVowel() const {
        for (int i = 0; i <= j; ++i)
            if (!isConsonant(i)) return true;
        return false;
    }

    bool doubleConsonant(int i) const { return i >= 1 && b[i] == b[i - 1] && isConsonant(i); }

    // True for a short ending such as "hop", which step 1 gives its "e" back and step 5 lets keep
    // it. A last "w", "x" or "y" doesn't count, so "snow" is false.
    bool cvc(int i) const {
        if (i < 2 || !isConsonant(i) || isConsonant(i - 1) || !isConsonant(i - 2)) return false;
        return b[i] != 'w' && b[i] != 'x' && b[i] != 'y';
    }

    // Sets j only on a match; a failed try leaves the old j. When the suffix is the whole word, j
    // becomes -1, and measure() and hasVowel() then find an empty stem.
    bool ends(std::string_view suffix) {
        int length = static_cast<int>(suffix.size());
        if (length > k + 1) return false;
        if (std::memcmp(b.data() + k - length + 1, suffix.data(), suffix.size()) != 0) return false;
        j = k - length;
        return true;
    }

    void set(std::string_view text) {
        std::memcpy(b.data() + j + 1, text.data(), text.size());
        k = j + static_cast<int>(text.size());
    }

    // Tries the rules in order; the first suffix that matches decides, replaced when m > 0.
    void replaceFirst(std::initializer_list<std::pair<std::string_view, std::string_view>> rules) {
        for (const auto& [suffix, replacement] : rules) {
            if (!ends(suffix)) continue;
            // A match ends the search even when the stem is too short: "rational" matches
            // "ational" with just "r" before it, so it stays as it is and "tional" isn't tried.
            // Longer suffixes must come before those they end in.
            if (measure() > 0) set(replacement);
            return;
        }
    }

    void step1ab() {
        if (b[k] == 's') {
            if (ends("sses"))
                k -= 2;
            else if (ends("ies"))
                set("i");
            else if (k > 0 && b[k - 1] != 's')
                --k;
        }
        // Tested before "ed", so that "feed" is left whole instead of losing its last two letters;
        // "agreed" becomes "agree", as "agr" has measure 1.
        if (ends("eed")) {
            if (measure() > 0) --k;
        } else if ((ends("ed") || ends("ing")) && hasVowel()) {
            // The bare stem may need mending: "conflat" becomes "conflate", "hopp" becomes "hop"
            // and "hop" from "hoping" becomes "hope". "fall" keeps its double letter.
            k = j;
            if (ends("at"))
                set("ate");
            else if (ends("bl"))
                set("ble");
            else if (ends("iz"))
                set("ize");
            else if (doubleConsonant(k)) {
                char last = b[k];
                if (last != 'l' && last != 's' && last != 'z') --k;
            } else if (j = k; measure() == 1 && cvc(k))
                set("e");
        }
    }

    void step1c() {
        // The vowel has to stand before the "y": "happy" becomes "happi", but "sky" stays.
        if (ends("y") && hasVowel()) b[k] = 'i';
    }

    void step2() {
        if (k < 1) return;
        // The last letter but one picks the group, so a new rule belongs under the case of its own
        // suffix's letter there.
        switch (b[k - 1]) {
        case 'a':
            replaceFirst({{"ational", "ate"}, {"tional", "tion"}});
            break;
        case 'c':
            replaceFirst({{"enci", "ence"}, {"anci", "ance"}});
            break;
        case 'e':
            replaceFirst({{"izer", "ize"}});
            break;
        case 'l':
            replaceFirst(
                {{"bli", "ble"}, {"alli", "al"}, {"entli", "ent"}, {"eli", "e"}, {"ousli", "ous"}});
            break;
        case 'o':
            replaceFirst({{"ization", "ize"}, {"ation", "ate"}, {"ator", "ate"}});
            break;
        case 's':
            replaceFirst(
                {{"alism", "al"}, {"iveness", "ive"}, {"fulness", "ful"}, {"ousness", "ous"}});
            break;
        case 't':
            replaceFirst({{"aliti", "al"}, {"iviti", "ive"}, {"biliti", "ble"}});
            break;
        case 'g':
            replaceFirst({{"logi", "log"}});
            break;
        default:
            break;
        }
    }

    void step3() {
        switch (b[k]) {
        case 'e':
            replaceFirst({{"icate", "ic"}, {"ative", ""}, {"alize", "al"}});
            break;
        case 'i':
            replaceFirst({{"iciti", "ic"}});
            break;
        case 'l':
            replaceFirst({{"ical", "ic"}, {"ful", ""}});
            break;
        case 's':
            replaceFirst({{"ness", ""}});
            break;
        default:
            break;
        }
    }

    bool endsAny(std::initializer_list<std::string_view> suffixes) {
        for (std::string_view suffix : suffixes)
            if (ends(suffix)) return true;
        return false;
    }

    bool step4Suffix() {
        switch (b[k - 1]) {
        case 'a':
            return ends("al");
        case 'c':
            return endsAny({"ance", "ence"});
        case 'e':
            return ends("er");
        case 'i':
            return ends("ic");
        case 'l':
            return endsAny({"able", "ible"});
        case 'n':
            // Here too the first match settles it: "element" matches "ement" after "el", whose
            // measure is 1, so step 4 cuts nothing and "ent" isn't tried.
            return endsAny({"ant", "ement", "ment", "ent"});
        case 'o':
            // "ion" goes only after "s" or "t", as in "adoption". For a word that is just "ion", j
            // is -1 and must not be used as an index.
            if (ends("ion") && j >= 0 && (b[j] == 's' || b[j] == 't')) return true;
            return ends("ou");
        case 's':
            return ends("ism");
        case 't':
            return endsAny({"ate", "iti"});
        case 'u':
            return ends("ous");
        case 'v':
            return ends("ive");
        case 'z':
            return ends("ize");
        default:
            return false;
        }
    }

    void step4() {
        if (k < 1) return;
        if (step4Suffix() && measure() > 1) k = j;
    }

    void step5() {
        // No suffix is matched here, so j is set by hand to make measure() take in the whole word.
        // It stays right after the "e" is dropped, since a final vowel adds nothing to the
        // measure.
        j = k;
        if (b[k] == 'e') {
            int a = measure();
            // "probate" has measure 2 and loses its "e"; "rate" has measure 1 and keeps it because
            // "rat" is a short ending.
            if (a > 1 || (a == 1 && !cvc(k - 1))) --k;
        }
        if (b[k] == 'l' && doubleConsonant(k) && measure() > 1) --k;
    }
};

} // namespace

std::string stem(std::string_view word) {
    if (!isStemmableWord(word)) return std::string(word);
    Stem s(word.data(), word.size());
    s.run();
    return std::string(s.b.data(), static_cast<std::size_t>(s.k + 1));
}

QString stem(const QString& word) {
    // Every stemmable word is ASCII, where UTF-16 units and UTF-8 bytes are one to one.
    if (word.size() < qsizetype(minimumBytes) || word.size() > qsizetype(maximumBytes)) return word;
    // The range test must come before the cast, which keeps only the low byte: U+0161 would
    // otherwise pass as "a", 0x61.
    for (QChar c : word)
        if (c.unicode() > 0x7f || !isStemmable(char(c.unicode()))) return word;
    Stem s(word.utf16(), std::size_t(word.size()));
    s.run();
    return QString::fromLatin1(s.b.data(), s.k + 1);
}

} // namespace lumera::PorterStemmer
