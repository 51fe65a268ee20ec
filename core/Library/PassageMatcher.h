#pragma once

#include "Library/PassageQuery.h"
#include "Model/TextRange.h"

#include <QHash>
#include <QString>
#include <vector>

namespace lumera {

namespace PassageSearch {

// Folded (case and diacritics), split at everything that is not a letter, mark or digit.
std::vector<QString> words(const QString& text);

// Tells for one passage at a time which of a query's terms and phrases it holds, comparing
// stems. Made for one search and used on one thread: it caches the stems it has worked out.
class Matcher {
public:
    explicit Matcher(Query query);

    // One flag per term, then one per phrase.
    std::vector<bool> found(const QString& text);

    const Query& query() const { return query_; }

private:
    const QString& stem(const QString& word);

    Query query_;
    std::vector<std::vector<QString>> wanted_;
    std::vector<std::vector<QString>> phraseWords_;
    QHash<QString, QString> stems_;
};

// The ranges of `text` (UTF-16) whose words are the query's, in text order.
std::vector<TextRange> marks(const Query& query, const QString& text);

} // namespace PassageSearch

} // namespace lumera
