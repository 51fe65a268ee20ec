/*
 * Cleans, splits, marks, combines and stores the summary record of a document. The gist functions
 * count user-perceived characters rather than UTF-16 units, through Characters, and share
 * sentenceBreaks to find where a sentence may end. The functions that change a record work on a
 * copy and return it. The rest is the JSON form, in which the set of markers becomes a list.
 */
#include "Model/Salience.h"

#include "Model/Graphemes.h"

#include <QStringList>
#include <memory>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace lumera {

namespace {

// The marker of a section whose second-reader notes have been asked for.
const QString readAlongPrefix = QStringLiteral("guide/");

// The user-perceived characters of a text, as the UTF-16 offsets at which each starts,
// followed by the length of the text.
std::vector<qsizetype> characterBounds(const QString& text) {
    return Graphemes::bounds(text);
}

// A text taken character by character.
class Characters {
public:
    explicit Characters(const QString& text) : text_(text), bounds_(characterBounds(text)) {}

    // One less than the number of bounds, because the last bound is the length of the text and
    // starts no character.
    qsizetype count() const { return qsizetype(bounds_.size()) - 1; }
    QStringView at(qsizetype i) const {
        return QStringView(text_).mid(bounds_[i], bounds_[i + 1] - bounds_[i]);
    }
    // The first `n` characters.
    QString prefix(qsizetype n) const { return text_.left(bounds_[n]); }
    // The text after the first `n` characters.
    QString suffix(qsizetype n) const { return text_.mid(bounds_[n]); }

private:
    // Held by reference: the string must outlive this object, and also the views that at() returns
    // and the end marks kept in each SentenceBreak.
    const QString& text_;
    std::vector<qsizetype> bounds_;
};

bool isClosing(QStringView c) {
    return c == u"\"" || c == u"'" || c == u"\u201D" || c == u"\u2019" || c == u")";
}

bool isEndMark(QStringView c) {
    return c == u"." || c == u"!" || c == u"?";
}

bool isWhiteSpace(QStringView c) {
    // Judged by the first code point alone, so a carriage return and line feed that form one
    // character count as white space.
    return !c.isEmpty() && u_isUWhiteSpace(c.toUcs4().front());
}

struct SentenceBreak {
    qsizetype position; // of the space; the sentence before it has this many characters
    QStringView endMark;
};

// A sentence ends before a space that follows an end mark, perhaps behind closing quotes
// or parentheses; a space that is the last character ends nothing.
std::vector<SentenceBreak> sentenceBreaks(const Characters& text) {
    std::vector<SentenceBreak> breaks;
    // Starts at 1 so that a character precedes the space, and stops before the last character. In
    // `He said "Go." Then` the space at 13 is a break: the closing quote at 12 is stepped over and
    // the full stop at 11 is the end mark.
    for (qsizetype p = 1; p + 1 < text.count(); ++p) {
        if (text.at(p) != u" ") continue;
        qsizetype q = p - 1;
        while (q > 0 && isClosing(text.at(q)))
            --q;
        if (isEndMark(text.at(q))) breaks.push_back({p, text.at(q)});
    }
    return breaks;
}

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// First collapses each stretch of white space to one space and drops it at both ends, then
// measures. sentenceBreaks looks for plain spaces only, so this also lets a sentence that ended at
// a line break count as ended.
std::optional<QString> Salience::checkedGist(const std::optional<QString>& gist) {
    if (!gist) return std::nullopt;
    Characters given(*gist);
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < given.count(); ++i) {
        if (!isWhiteSpace(given.at(i))) {
            word += given.at(i);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty()) words.append(word);
    if (words.isEmpty()) return std::nullopt;

    const QString joined = words.join(u' ');
    Characters text(joined);
    // A gist that fits is returned as it is, even if it is a lone question or lacks an end mark;
    // the sentence rules below apply only when cutting.
    if (text.count() <= maxGist) return joined;

    const auto breaks = sentenceBreaks(text);
    const bool opensWithQuestion = !breaks.empty() && breaks.front().endMark == u"?";
    // Breaks are in ascending order, so going backwards the first one within the limit keeps the
    // most text. With breaks at 200, 390 and 450 and a limit of 420, the cut falls at 390. A break
    // at exactly 420 still fits, since the space itself is left out.
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        if (it->position > maxGist) continue;
        // Never cut a gist down to its question alone.
        if (opensWithQuestion && it == std::prev(breaks.rend())) return std::nullopt;
        return text.prefix(it->position);
    }
    // No sentence ends within the limit, and a gist is not cut in mid-sentence.
    return std::nullopt;
}

Salience::GistParts Salience::gistParts(const QString& gist) {
    Characters text(gist);
    const auto breaks = sentenceBreaks(text);
    if (breaks.empty() || breaks.front().endMark != u"?") return {std::nullopt, gist};
    const qsizetype at = breaks.front().position;
    // Skips the space at the break, which is never the last character, so at + 1 is a valid index.
    // "Why? Because." breaks at 4 and gives "Why?" and "Because.".
    QString answer = trimmedSpacesAndTabs(text.suffix(at + 1));
    if (answer.isEmpty()) return {std::nullopt, gist};
    return {text.prefix(at), answer};
}

Salience Salience::readAlong(const QString& section) const {
    Salience marked = *this;
    if (!marked.formatsAsked) marked.formatsAsked.emplace();
    // The markers are a set, so marking the same section twice leaves one entry. isReadAlong must
    // build its key in the same way.
    marked.formatsAsked->insert(readAlongPrefix + section);
    return marked;
}

bool Salience::isReadAlong(const QString& section) const {
    return formatsAsked && formatsAsked->count(readAlongPrefix + section) > 0;
}

Salience Salience::summarized(const Salience& newer) const {
    Salience result = *this;
    result.gist = newer.gist;
    // An absent list becomes an empty one, so hasSummary() is true for the result even when the
    // newer record brought no takeaways.
    result.takeaways = newer.takeaways.value_or(std::vector<Takeaway>{});
    return result;
}

Salience Salience::merging(const Salience& other) const {
    if (contentHash != other.contentHash) return other;
    Salience result = *this;
    // The markers of both records are united, and the result has a set, perhaps empty, even when
    // neither record had one.
    result.formatsAsked = formatsAsked.value_or(std::set<QString>{});
    if (other.formatsAsked)
        result.formatsAsked->insert(other.formatsAsked->begin(), other.formatsAsked->end());
    result.model = other.model;
    // Gist and takeaways move together, so the pair comes from one record. A summary already here
    // wins over the other one, although the model name is taken from the other.
    if (!takeaways && other.takeaways) {
        result.gist = other.gist;
        result.takeaways = other.takeaways;
    }
    return result;
}

using namespace JsonCoding;

Json JsonCodec<Salience::Takeaway>::encode(const Salience::Takeaway& value) {
    Json object = Json::object();
    put(object, "text", value.text);
    put(object, "evidence", value.evidence);
    return object;
}

Salience::Takeaway JsonCodec<Salience::Takeaway>::decode(const Json& value) {
    requireObject(value, "a takeaway");
    return {required<QString>(value, "text"), required<QString>(value, "evidence")};
}

Json JsonCodec<Salience>::encode(const Salience& value) {
    Json object = Json::object();
    putOptional(object, "gist", value.gist);
    putOptional(object, "takeaways", value.takeaways);
    if (value.formatsAsked) {
        // A std::set iterates in sorted order, so equal sets are written as the same list.
        put(object, "formatsAsked",
            std::vector<QString>(value.formatsAsked->begin(), value.formatsAsked->end()));
    }
    put(object, "model", value.model);
    put(object, "contentHash", value.contentHash);
    return object;
}

Salience JsonCodec<Salience>::decode(const Json& value) {
    requireObject(value, "a salience");
    Salience salience;
    salience.gist = optional<QString>(value, "gist");
    salience.takeaways = optional<std::vector<Salience::Takeaway>>(value, "takeaways");
    // Repeated markers in the list collapse into one. A missing list leaves the field absent,
    // which differs from an empty set when records are compared.
    if (auto markers = optional<std::vector<QString>>(value, "formatsAsked"))
        salience.formatsAsked.emplace(markers->begin(), markers->end());
    salience.model = required<QString>(value, "model");
    salience.contentHash = required<QString>(value, "contentHash");
    return salience;
}

} // namespace lumera
