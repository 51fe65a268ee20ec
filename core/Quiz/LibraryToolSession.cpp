/*
 * Answers the model's search, read, list and file calls from the store and the linked folders, as
 * plain text. Library hits and file lines both become a PassageHit, and show scans, numbers and
 * shortens them on the way out. Passage numbers index the ledger and document numbers index the
 * list that list builds; read resolves ids only against these two, so a passage must be shown or
 * seeded, and a document listed, before it can be read. One mutex guards this state, and store and
 * folder calls run without it.
 */
#include "Quiz/LibraryToolSession.h"

#include "Library/LibraryStore.h"
#include "Model/Graphemes.h"
#include "Pages/Folders/SecretScan.h"
#include "Quiz/StemRanking.h"

#include <QRegularExpression>

namespace lumera {

namespace {

constexpr int wholeDocumentReach = 100'000;
const QString middleDot = QStringLiteral(" \u00B7 ");

QString trimmedText(const QString& text) {
    qsizetype start = 0, end = text.size();
    auto blank = [](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString quoted(const QString& text) {
    return '"' + text + '"';
}

// Cuts between graphemes, so no surrogate pair or combined emoji is split. With a count of 2000, a
// text of 2001 bounds is returned whole and one of 2002 is cut at index 2000.
QString leadingCharacters(const QString& text, qsizetype count) {
    const std::vector<qsizetype> bounds = Graphemes::bounds(text);
    if (qsizetype(bounds.size()) <= count + 1) return text;
    return text.left(bounds[std::size_t(count)]);
}

std::optional<QString> textArgument(const Json& arguments, const char* key) {
    if (!arguments.is_object()) return std::nullopt;
    auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<qint64> wholeArgument(const Json& arguments, const char* key) {
    if (!arguments.is_object()) return std::nullopt;
    auto found = arguments.find(key);
    if (found == arguments.end()) return std::nullopt;
    if (found->is_number_integer()) return found->get<qint64>();
    // A whole number written with a fraction of zero still counts as whole.
    if (found->is_number_float()) {
        // 9e15 lies just under 2^53, up to which a double holds each whole number exactly: 3.0
        // gives 3, while 3.5 and 1e16 give none.
        double value = found->get<double>();
        if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15)
            return qint64(value);
    }
    return std::nullopt;
}

// "p" or "d" followed by a decimal whole number with an optional sign.
std::optional<qint64> numberAfter(const QString& id, QChar letter) {
    // Checked first because toLongLong alone ignores surrounding spaces: "p 3" is refused here.
    // Digits too large for 64 bits pass this form but fail the conversion.
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!id.startsWith(letter)) return std::nullopt;
    const QString digits = id.mid(1);
    if (!form.match(digits).hasMatch()) return std::nullopt;
    bool ok = false;
    qint64 number = digits.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::vector<PassageHit> toSendAll(const std::optional<PassageResult>& result) {
    std::vector<PassageHit> hits;
    if (!result) return hits;
    for (const PassageHit& hit : result->hits)
        if (!hit.noteThread) hits.push_back(hit);
    return hits;
}

} // namespace

LibraryToolSession::LibraryToolSession(LibraryStore& store, Scope scope, bool confirmed,
                                       std::vector<FolderSource> linked, Clock now,
                                       Calendar calendar)
    : store(store), scope(std::move(scope)), confirmed(confirmed),
      folders(linked.empty() ? nullptr : std::make_unique<FolderShelf>(std::move(linked))),
      now(std::move(now)), calendar(std::move(calendar)) {}

// Enters passages straight into the ledger, past the scan and counters of show. On a new session
// the first becomes p1.
void LibraryToolSession::seed(const std::vector<PassageHit>& passages) {
    std::lock_guard guard(lock);
    for (const PassageHit& passage : passages)
        add(passage);
}

std::vector<PassageHit> LibraryToolSession::passages() const {
    std::lock_guard guard(lock);
    return ledger;
}

int LibraryToolSession::filesRead() const {
    std::lock_guard guard(lock);
    return files_;
}

int LibraryToolSession::searches() const {
    std::lock_guard guard(lock);
    return calls;
}

int LibraryToolSession::withheldCount() const {
    std::lock_guard guard(lock);
    return withheld;
}

// Returns a one-based number, the old one when id, document and block all match an entry. Matching
// before testing the limit lets a full ledger still name what it holds: with 60 entries, a repeat
// of the third gives 3 and a new passage gives none. Numbers are positions, so entries must not be
// erased or reordered.
std::optional<int> LibraryToolSession::add(const PassageHit& passage) {
    for (std::size_t i = 0; i < ledger.size(); ++i)
        if (ledger[i].id == passage.id && ledger[i].documentID == passage.documentID &&
            ledger[i].block == passage.block)
            return int(i + 1);
    if (ledger.size() >= ledgerLimit) return std::nullopt;
    ledger.push_back(passage);
    return int(ledger.size());
}

QString LibraryToolSession::show(const std::vector<PassageHit>& passages, const QString& none) {
    if (passages.empty()) return none;
    std::lock_guard guard(lock);
    QStringList blocks;
    for (const PassageHit& passage : passages) {
        QString label = passage.title;
        if (passage.heading) label += middleDot + *passage.heading;
        // The scan comes before add, so withheld text takes no number and read cannot reach around
        // it by id.
        if (!confirmed && !SecretScan::kinds(passage.text).empty()) {
            ++withheld;
            blocks.append(
                QStringLiteral("[withheld] ") + label +
                QStringLiteral(": looks like it holds a credential, so it was not shown."));
            continue;
        }
        // A full ledger skips this passage instead of ending the loop, since a later one may
        // already have a number and can still be shown.
        std::optional<int> number = add(passage);
        if (!number) {
            blocks.append(QStringLiteral("[limit] No more passages for this answer."));
            continue;
        }
        if (passage.file) ++files_;
        blocks.append(QStringLiteral("[p%1] ").arg(*number) + label + '\n' +
                      leadingCharacters(passage.text, shownCharacters));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

PassageHit LibraryToolSession::hit(const FolderShelf::Passage& passage) {
    PassageHit made;
    {
        std::lock_guard guard(lock);
        // try_emplace keeps the id of lines met before, so add recognises them and reuses their
        // number. The size is taken before the insertion: the first range gets -1, the second -2.
        auto [entry, added] = fileIDs.try_emplace(passage.lines, -1 - std::int64_t(fileIDs.size()));
        made.id = entry->second;
    }
    made.documentID = scope.document.value_or(QUuid());
    made.title = passage.name +
                 QStringLiteral(", lines %1 to %2").arg(passage.lines.from).arg(passage.lines.to);
    made.block = 0;
    made.text = passage.text;
    made.createdAt = now();
    made.source.kind = Source::Kind::file;
    made.file = passage.lines;
    return made;
}

std::vector<PassageHit> LibraryToolSession::libraryHits(const QString& query, int limit) {
    return toSendAll(
        store.searchPassages(query, PassageSearch::Scope::library, limit, now(), calendar));
}

// Needs scope.document to be set, as search checks. The search covers the whole library, so it
// asks for up to 80 hits and keeps those of this document. If none remain, the document's own
// passages are ranked instead, and a store error there counts as nothing found.
std::vector<PassageHit> LibraryToolSession::documentHits(const QString& query) {
    std::vector<PassageHit> hits;
    for (PassageHit& hit : libraryHits(query, documentSearchLimit))
        if (hit.documentID == *scope.document) hits.push_back(std::move(hit));
    if (!hits.empty()) return hits;
    std::vector<PassageHit> whole;
    try {
        whole = store.passages(*scope.document, 0, wholeDocumentReach);
    } catch (const std::exception&) {
        return {};
    }
    return MarginAsk::ranked(whole, query);
}

QString LibraryToolSession::search(const QString& query, const std::optional<QString>& where) {
    const QString trimmed = trimmedText(query);
    if (trimmed.isEmpty()) throw Failure(QStringLiteral("Give words to search for."));
    // An absent `where`, or a value other than "library", keeps the search in the document when
    // the scope has one.
    std::vector<PassageHit> hits = scope.document && where != QLatin1String("library")
                                       ? documentHits(trimmed)
                                       : libraryHits(trimmed, librarySearchLimit);
    if (hits.size() > shownHits) hits.resize(shownHits);
    return show(hits, QStringLiteral("Nothing found for ") + quoted(trimmed) + '.');
}

QString LibraryToolSession::around(const QUuid& document, int block, int reach) {
    return show(store.passages(document, block, reach), QStringLiteral("Nothing there."));
}

// The list is read only after locking, so callers can pass the member without holding the mutex.
// The result is a copy, because another call may grow the vector and move its storage. "p3" gives
// index 2; "p0" and numbers past the end give none.
template <class T>
std::optional<T> LibraryToolSession::numbered(const QString& id, QChar letter,
                                              const std::vector<T>& list) const {
    std::optional<qint64> number = numberAfter(id, letter);
    std::lock_guard guard(lock);
    if (!number || *number < 1 || *number > qint64(list.size())) return std::nullopt;
    return list[std::size_t(*number - 1)];
}

QString LibraryToolSession::read(const Json& arguments) {
    // An absent or fractional reach becomes 1; 0 is raised to 1 and 9 lowered to 3.
    const int reach = int(std::clamp<qint64>(wholeArgument(arguments, "reach").value_or(1), 1, 3));
    if (std::optional<QString> passage = textArgument(arguments, "passage")) {
        std::optional<PassageHit> entry = numbered(*passage, 'p', ledger);
        if (!entry)
            throw Failure(QStringLiteral("No passage ") + *passage +
                          QStringLiteral(" has been shown."));
        // An entry made by hit carries block 0 and the scope's document, so going around it would
        // look in the library instead of the file.
        if (entry->file)
            throw Failure(*passage +
                          QStringLiteral(" is a file's lines: read more of it with read_file."));
        if (entry->claim)
            throw Failure(
                *passage +
                QStringLiteral(" is a cited file's lines: there is nothing around it to read."));
        return around(entry->documentID, entry->block, reach);
    }
    if (std::optional<QString> document = textArgument(arguments, "document")) {
        std::optional<QUuid> id = numbered(*document, 'd', documents);
        if (!id)
            throw Failure(QStringLiteral("No document ") + *document +
                          QStringLiteral(" has been listed."));
        // Limited before the narrowing to int: -5 becomes 0, and 3000000000 becomes the largest
        // int instead of wrapping.
        const qint64 block = std::max<qint64>(0, wholeArgument(arguments, "block").value_or(0));
        return around(*id, int(std::min<qint64>(block, std::numeric_limits<int>::max())), reach);
    }
    throw Failure(QStringLiteral("Give a passage id, or a document id and a block."));
}

QString LibraryToolSession::list(const std::optional<QString>& query) {
    const QString needle = query ? trimmedText(*query).toLower() : QString();
    std::vector<LibrarySummary> kept;
    for (LibrarySummary& summary : store.summaries())
        if (needle.isEmpty() || summary.title.toLower().contains(needle))
            kept.push_back(std::move(summary));
    if (kept.empty()) return QStringLiteral("No documents.");
    const Date today = now();
    QStringList lines;
    std::lock_guard guard(lock);
    for (std::size_t i = 0; i < std::min(kept.size(), listedDocuments); ++i) {
        const LibrarySummary& summary = kept[i];
        // A document keeps the number it first got, whatever the later query: after a list of d1
        // to d40, a narrower one may show d7 beside a new d41.
        auto at = std::find(documents.begin(), documents.end(), summary.id);
        if (at == documents.end()) at = documents.insert(documents.end(), summary.id);
        const qsizetype number = (at - documents.begin()) + 1;
        lines.append(QStringLiteral("[d%1] ").arg(number) + summary.title + middleDot +
                     QString::number(summary.wordCount) + QStringLiteral(" words") + middleDot +
                     summary.read.state().line(summary.read.date(), today, calendar));
    }
    QString text = lines.join('\n');
    if (kept.size() > listedDocuments)
        text += QStringLiteral("\n%1 more: narrow with query.").arg(kept.size() - listedDocuments);
    return text;
}

// Serves the folder tools by name: whatever is neither search_files nor read_file is taken as a
// request to list.
QString LibraryToolSession::files(const QString& tool, const Json& arguments) {
    if (!folders) throw Failure(QStringLiteral("No folder is linked to this project."));
    if (tool == QLatin1String("search_files")) {
        const QString query = trimmedText(textArgument(arguments, "query").value_or(QString()));
        if (query.isEmpty()) throw Failure(QStringLiteral("Give words to search for."));
        std::vector<PassageHit> hits;
        for (const FolderShelf::Passage& passage : folders->search(query, FolderShelf::searchLimit))
            hits.push_back(hit(passage));
        return show(hits,
                    QStringLiteral("Nothing in the linked folders for ") + quoted(query) + '.');
    }
    if (tool == QLatin1String("read_file")) {
        const QString path = textArgument(arguments, "path").value_or(QString());
        FolderShelf::Passage passage;
        // The shelf has its own Failure type; rethrowing it as this class's keeps its message for
        // the model.
        try {
            passage = folders->read(path, wholeArgument(arguments, "from"),
                                    wholeArgument(arguments, "to"));
        } catch (const FolderShelf::Failure& failure) {
            throw Failure(failure.message);
        }
        return show({hit(passage)}, QStringLiteral("Nothing there."));
    }
    FolderShelf::Listing listing =
        folders->list(textArgument(arguments, "query"), FolderShelf::listLimit);
    if (listing.names.isEmpty()) return QStringLiteral("No files match.");
    QString text = listing.names.join('\n');
    if (listing.more > 0) text += QStringLiteral("\n%1 more: narrow with query.").arg(listing.more);
    return text;
}

} // namespace lumera
