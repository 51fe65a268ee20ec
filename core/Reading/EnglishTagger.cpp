#include "Reading/EnglishTagger.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <unicode/uchar.h>

namespace lumera {

namespace {

using Class = WordTagger::LexicalClass;
using Name = WordTagger::NameType;

// The closed classes of English, and the commonest verbs and adverbs that suffixes miss.
const QHash<QString, Class>& lexicon() {
    static const QHash<QString, Class> words = [] {
        QHash<QString, Class> made;
        const auto add = [&made](Class lexical, const char* list) {
            for (const QString& word : QString::fromLatin1(list).split(u' '))
                made.insert(word, lexical);
        };
        add(Class::determiner,
            "the a an this that these those each every some any all both either neither no "
            "my your his its our their whose another such what which");
        add(Class::preposition,
            "of in on at by for with about against between into through during before after "
            "above below to from up down over under across along among around behind beneath "
            "beside besides beyond near off onto toward towards upon within without via per "
            "than like since until till despite throughout inside outside past amid unlike");
        add(Class::conjunction,
            "and or but nor so yet because although though while whereas if unless whether "
            "as once when where whenever wherever lest");
        add(Class::pronoun,
            "i you he she it we they me him her us them myself yourself himself herself itself "
            "ourselves themselves who whom mine yours hers ours theirs someone anyone everyone "
            "nobody somebody anybody everybody something anything everything nothing one");
        add(Class::particle, "not");
        add(Class::verb,
            "is are was were be been being am has have had do does did will would can could "
            "should shall may might must say says said make makes made take takes took taken "
            "see sees saw seen give gives gave given go goes went gone get gets got know knows "
            "knew known think thinks thought find finds found tell tells told become becomes "
            "became show shows shown feel feels felt keep keeps kept let lets put puts mean "
            "means meant leave leaves left begin began begun seem seems run ran come comes came");
        add(Class::adverb,
            "very also just only then there here now never always often too still even again "
            "soon already perhaps almost quite rather really");
        add(Class::interjection, "oh ah hey hello yes");
        return made;
    }();
    return words;
}

// Words that make a capitalised run an organization or a place.
bool isOrganizationWord(const QString& key) {
    static const QStringList words =
        QString::fromLatin1(
            "inc inc. corp corporation company co ltd llc university college institute bank "
            "agency association society foundation ministry department council party group "
            "school academy laboratory laboratories press")
            .split(u' ');
    return words.contains(key);
}
bool isPlaceWord(const QString& key) {
    static const QStringList words =
        QString::fromLatin1("city river mountain mountains lake street avenue road island "
                            "islands county province state states valley ocean sea bay")
            .split(u' ');
    return words.contains(key);
}
bool isPlacePreposition(const QString& key) {
    return key == u"in" || key == u"at" || key == u"from" || key == u"near";
}

bool isWordCharacter(char32_t c) {
    return (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}
bool isJoiner(char32_t c) {
    return c == u'\'' || c == u'\u2019' || c == u'-';
}
bool isSentenceEnd(char32_t c) {
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026';
}

char32_t codePointAt(const QString& text, qsizetype at, qsizetype& width) {
    const QChar unit = text[at];
    if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(unit, text[at + 1]);
    }
    width = 1;
    return unit.unicode();
}

bool endsWith(const QString& key, const char* suffix, qsizetype longerThan) {
    return key.size() > longerThan && key.endsWith(QLatin1String(suffix));
}

} // namespace

WordTagger::Factory WordTagger::standard() {
    return [] { return std::make_unique<EnglishTagger>(); };
}

void EnglishTagger::setText(const QString& text) {
    tagged.clear();
    bool sentenceStart = true;
    bool onlySpaceSince = false;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype width = 1;
        const char32_t c = codePointAt(text, at, width);
        if (!isWordCharacter(c)) {
            if (isSentenceEnd(c)) sentenceStart = true;
            if (!QChar::isSpace(c)) onlySpaceSince = false;
            at += width;
            continue;
        }
        Word word;
        word.start = at;
        word.capitalised = u_isupper(UChar32(c));
        word.startsSentence = sentenceStart;
        word.joinsPrevious = onlySpaceSince && !tagged.empty();
        at += width;
        while (at < text.size()) {
            const char32_t next = codePointAt(text, at, width);
            if (isWordCharacter(next)) {
                at += width;
            } else if (isJoiner(next) && at + width < text.size()) {
                qsizetype after = 1;
                if (!isWordCharacter(codePointAt(text, at + width, after))) break;
                at += width + after;
            } else {
                break;
            }
        }
        word.end = at;
        word.key = text.mid(word.start, word.end - word.start).toLower();
        word.key.replace(u'\u2019', u'\'');
        tagged.push_back(std::move(word));
        sentenceStart = false;
        onlySpaceSince = true;
    }
    classify();
    findNames();
}

void EnglishTagger::classify() {
    const auto& listed = lexicon();
    for (std::size_t i = 0; i < tagged.size(); ++i) {
        Word& word = tagged[i];
        const QString& key = word.key;
        const Word* before = i > 0 ? &tagged[i - 1] : nullptr;
        if (const auto found = listed.find(key); found != listed.end()) {
            word.lexical = *found;
            word.listed = true;
        } else if (QChar(key[0]).isDigit()) {
            word.lexical = Class::number;
        } else if (key.endsWith(QLatin1String("n't"))) {
            word.lexical = Class::verb;
        } else if (key.endsWith(QLatin1String("'s")) &&
                   listed.value(key.chopped(2)) == Class::pronoun) {
            word.lexical = Class::pronoun;
        } else if (before && before->lexical == Class::determiner) {
            word.lexical = endsWith(key, "ly", 4) || endsWith(key, "ing", 5) ||
                                   endsWith(key, "ed", 4) || endsWith(key, "ous", 5) ||
                                   endsWith(key, "ful", 5) || endsWith(key, "ive", 5)
                               ? Class::adjective
                               : Class::noun;
        } else if (endsWith(key, "ly", 4)) {
            word.lexical = Class::adverb;
        } else if (before && (before->lexical == Class::pronoun || before->key == u"to" ||
                              (before->lexical == Class::verb && before->listed &&
                               before->key.size() <= 6))) {
            // A word after a subject, after "to" or after an auxiliary is most often a verb.
            word.lexical = Class::verb;
        } else if (endsWith(key, "ing", 5) || endsWith(key, "ed", 4)) {
            word.lexical = Class::verb;
        } else if (endsWith(key, "ous", 5) || endsWith(key, "ful", 5) || endsWith(key, "ive", 5) ||
                   endsWith(key, "able", 5) || endsWith(key, "ible", 5) ||
                   endsWith(key, "less", 5) || endsWith(key, "ical", 5)) {
            word.lexical = Class::adjective;
        }
    }
}

// Runs of capitalised words that are not function words. A capitalised word opening a
// sentence counts only with another one right after it.
void EnglishTagger::findNames() {
    std::size_t i = 0;
    const auto candidate = [this](std::size_t k) {
        const Word& word = tagged[k];
        return word.capitalised && !word.listed && word.lexical != Class::number;
    };
    while (i < tagged.size()) {
        if (!candidate(i)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < tagged.size() && tagged[end].joinsPrevious && candidate(end))
            ++end;
        if (tagged[i].startsSentence && end - i < 2) {
            i = end;
            continue;
        }
        Name type = Name::personalName;
        const bool afterPlaceWord =
            i > 0 && tagged[i].joinsPrevious && isPlacePreposition(tagged[i - 1].key);
        for (std::size_t k = i; k < end; ++k) {
            if (isOrganizationWord(tagged[k].key))
                type = Name::organizationName;
            else if (type == Name::personalName && isPlaceWord(tagged[k].key))
                type = Name::placeName;
        }
        if (type == Name::personalName && afterPlaceWord) type = Name::placeName;
        for (std::size_t k = i; k < end; ++k) {
            tagged[k].name = type;
            tagged[k].lexical = Class::noun;
        }
        i = end;
    }
}

const EnglishTagger::Word* EnglishTagger::wordAt(qsizetype position) const {
    const auto found =
        std::upper_bound(tagged.begin(), tagged.end(), position,
                         [](qsizetype at, const Word& word) { return at < word.start; });
    if (found == tagged.begin()) return nullptr;
    const Word& word = *std::prev(found);
    return position < word.end ? &word : nullptr;
}

std::optional<WordTagger::LexicalClass> EnglishTagger::lexicalClass(qsizetype position) const {
    const Word* word = wordAt(position);
    if (!word) return std::nullopt;
    return word->lexical;
}

std::optional<WordTagger::NameType> EnglishTagger::nameType(qsizetype position) const {
    const Word* word = wordAt(position);
    return word ? word->name : std::nullopt;
}

} // namespace lumera
