/*
 * Builds hits from a document's own passages, judges whether a search answered its query, and
 * lists looser searches for when it did not. isMiss() looks at the first hit alone, so it relies
 * on the hits being ordered best first. wider() runs no search: it returns queries with their
 * scope and a record of what each gave up, splitting phrases through splitWords() as the last
 * step.
 */
#include "Library/Search/PassageResult.h"

#include "Library/Search/LibrarySearch.h"
#include "Library/Search/PassageIndex.h"
#include "Reading/PassageSearch.h"

#include <cstdlib>
#include <unicode/uchar.h>
#include <utility>

namespace lumera {

QString PassageHit::standing(Date now, const Calendar& calendar) const {
    return read.state().line(read.date(), now, calendar);
}

std::vector<PassageHit> PassageHit::around(int block, const Document& document) {
    std::vector<PassageHit> hits;
    const std::vector<IndexedPassage> passages = passagesOf(document);
    for (std::size_t position = 0; position < passages.size(); ++position) {
        const IndexedPassage& passage = passages[position];
        // Block 4 keeps passages of blocks 3, 4 and 5; several passages may share a block.
        if (std::abs(passage.block - block) > 1) continue;
        PassageHit hit;
        // The position counts skipped passages too, so a passage has the same id whichever block
        // is asked about.
        hit.id = std::int64_t(position);
        hit.documentID = document.id;
        hit.title = document.title;
        hit.block = passage.block;
        hit.heading = passage.heading;
        hit.text = passage.text;
        hit.createdAt = document.createdAt;
        hit.source = document.source;
        hit.coverage = 1;
        hits.push_back(std::move(hit));
    }
    return hits;
}

bool PassageResult::isMiss() const {
    if (hits.empty()) return true;
    if (query.terms.empty() && query.phrases.empty()) return false;
    // A match of exactly 0.5 is close enough. Written as a negated >= so that a NaN match also
    // counts as a miss.
    return !(hits.front().match >= PassageSearch::closeMatch);
}

namespace PassageSearch {

namespace {

// The pieces of a phrase between runs of any Unicode white space: headings copied from web
// pages hold no-break spaces.
QStringList words(const QString& phrase) {
    QStringList result;
    QString piece;
    for (char32_t scalar : phrase.toStdU32String()) {
        if (u_hasBinaryProperty(UChar32(scalar), UCHAR_WHITE_SPACE)) {
            // The exchange hands over the finished word and leaves piece empty for the next; the
            // empty test lets a run of several spaces act as one break.
            if (!piece.isEmpty()) result.append(std::exchange(piece, QString()));
        } else {
            piece.append(QString::fromUcs4(&scalar, 1));
        }
    }
    // The last word has no white space after it to close it.
    if (!piece.isEmpty()) result.append(piece);
    return result;
}

// The query's terms and the words of its phrases, without stop words or tokenless words.
std::vector<QString> splitWords(const Query& query) {
    std::vector<QString> candidates = query.terms;
    for (const QString& phrase : query.phrases)
        for (const QString& word : words(phrase))
            candidates.push_back(word);
    std::vector<QString> kept;
    // The stop-word test uses the bare form, but the word is kept as it stands.
    for (const QString& word : candidates)
        if (!stopWords().contains(bare(word)) && LibrarySearch::hasToken(word))
            kept.push_back(word);
    return kept;
}

} // namespace

std::vector<Wider> wider(const Query& query, Scope scope) {
    std::vector<Wider> list;
    // A query that is only a date has no words to loosen, so it gets no wider searches.
    if (query.fts.isEmpty()) return list;
    Query undated = query;
    undated.interval.reset();
    const bool dated = query.interval.has_value();
    const bool readOnly = scope == Scope::read;
    // The flags stand for date, scope and phrase, in that order. A dated search of read documents
    // first drops the date, then widens the scope with the date kept, then does both.
    if (dated) list.push_back({undated, scope, {true, false, false}});
    if (readOnly) list.push_back({query, Scope::library, {false, true, false}});
    if (readOnly && dated) list.push_back({undated, Scope::library, {true, true, false}});
    if (!query.phrases.empty()) {
        std::vector<QString> words = splitWords(query);
        if (!words.empty()) {
            Query split;
            // The expression is built before the words are moved into split.terms; the other way
            // round it would be empty.
            split.fts = termsExpression(words);
            split.terms = std::move(words);
            split.dateWords = query.dateWords;
            // The split query has no interval and looks in the whole library, so date and scope
            // are flagged only if the original query was restricted by them: undated in read scope
            // gives false, true, true.
            list.push_back({split, Scope::library, {dated, readOnly, true}});
        }
    }
    return list;
}

} // namespace PassageSearch

} // namespace lumera
