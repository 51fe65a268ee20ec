/*
 * Keeps a list of states for each claim, one per source, and turns them into flags and the status
 * line the reader sees. Folder states come in through the constructor or setStates(); apply() then
 * overwrites those of sources citing library documents and fills the file names and notes. line()
 * joins both halves, so it mentions documents only after apply() has run. states_ holds the order
 * and positions_ the index into it, and both are written only in setStates().
 */
#include "Pages/Citations/PageFreshness.h"

#include "Import/ImportedText.h"
#include "Library/Projects/SourceFreshness.h"
#include "Pages/Citations/CitedFolderFile.h"
#include "Platform/FileName.h"
#include "Platform/FileStat.h"
#include "Reading/QuoteText.h"

#include <QUrl>
#include <algorithm>
#include <limits>

namespace lumera {

using Case = PageFreshness::State::Case;

namespace {

const QString separator = QStringLiteral(" · ");

// The document a passed passage source cites, if any.
std::optional<QUuid> citedDocument(const SourceRef& source) {
    // Testing the passage here lets apply() dereference cited.passage whenever an id comes back.
    if (!source.check.passedKind() || !source.passage) return std::nullopt;
    return source.passage->document;
}

// The outcome for one cited document, shared by the sources that cite it. `source` is kept so that
// apply() can find the file again for the quote check.
struct DocumentEntry {
    Case state = Case::current;
    QString name;
    std::optional<Source> source;
};

DocumentEntry entryFor(const QUuid& id, const SourceRef::Passage& passage,
                       const PageFreshness::SourceLookup& lookup) {
    // The name starts from what the citation recorded, so a removed document can still be named.
    DocumentEntry entry{Case::current, passage.title.value_or(passage.file), std::nullopt};
    entry.source = lookup(id);
    if (!entry.source) {
        entry.state = Case::documentRemoved;
        return entry;
    }
    const Source& source = *entry.source;
    // A file document is compared only when it has both a local URL and a record; otherwise it
    // stays current, as it does for check results other than changed and gone.
    if (source.kind == Source::Kind::web) {
        entry.state = Case::linkNotChecked;
    } else if (source.kind == Source::Kind::file && source.url && source.url->isLocalFile() &&
               source.record) {
        const SourceFreshness::State now =
            SourceFreshness::check(FileName::path(*source.url), *source.record);
        if (now.which == SourceFreshness::State::Case::changed) entry.state = Case::fileChanged;
        if (now.which == SourceFreshness::State::Case::gone) entry.state = Case::fileGone;
    }
    // The file's own name replaces the title, so a document titled "Report" from /a/report.pdf is
    // listed as report.pdf. A URL without a last component keeps the title.
    if (source.kind == Source::Kind::file && source.url) {
        const QString last = source.url->fileName();
        if (!last.isEmpty()) entry.name = last;
    }
    return entry;
}

// Whether the file a changed document came from still holds the quote, as it imports now.
// A file past the size every cited read is held to is not imported.
bool stillHolds(const QString& file, const QString& quote) {
    // Each failure answers false, which leaves the source at fileChanged: no stat, too large, no
    // importable text, or a quote with no characters to look for.
    const std::optional<FileStat> stat = FileStat::of(file);
    if (!stat || stat->size > CitedFolderFile::maxBytes) return false;
    const std::optional<QuoteText> text = ImportedText::text(file);
    if (!text) return false;
    const QuoteText quoted(QStringList{quote});
    return !quoted.characters.empty() && text->firstRange(quoted).has_value();
}

// Code-point order of the canonically composed names; case counts.
bool nameBefore(const QString& a, const QString& b) {
    // Composing first makes an accented letter equal whether stored as one code point or two.
    // UTF-32 is needed because UTF-16 would sort characters beyond U+FFFF, stored as surrogates,
    // before U+FF21.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The number after the id's first character: "c10" gives 10. Ids without a usable number, such as
// "c", "c5-3" or one that overflows, get the largest value and so sort last.
qint64 orderNumber(const QString& id) {
    const QString rest = id.mid(1);
    bool ok = false;
    // toLongLong() ignores surrounding white space, so this test is what turns away an id like "c
    // 5".
    const bool digits = !rest.isEmpty() && std::all_of(rest.begin(), rest.end(), [](QChar c) {
        return c.isDigit() || c == u'-' || c == u'+';
    });
    const qint64 number = digits ? rest.toLongLong(&ok) : 0;
    return ok ? number : std::numeric_limits<qint64>::max();
}

QString counted(qint64 count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}

} // namespace

// The other states, among them moved, unknown and documentRemoved, are reported at most and do not
// flag a claim.
bool PageFreshness::State::isFlag() const {
    return which == Case::changed || which == Case::sourceGone || which == Case::fileChanged ||
           which == Case::fileGone;
}

bool PageFreshness::State::isGone() const {
    return which == Case::sourceGone || which == Case::fileGone;
}

PageFreshness::PageFreshness(bool hasFolder, std::optional<QString> unavailable,
                             std::vector<ClaimStates> states)
    : hasFolder_(hasFolder), unavailable_(std::move(unavailable)) {
    // Going through setStates() keeps positions_ in step. An id listed twice keeps its first place
    // and its last states.
    for (auto& [claim, list] : states)
        setStates(claim, std::move(list));
}

void PageFreshness::setStates(const QString& claim, std::vector<State> states) {
    const auto found = positions_.constFind(claim);
    if (found != positions_.constEnd()) {
        states_[std::size_t(*found)].second = std::move(states);
        return;
    }
    // Must come before the append, while size() is still the index the new entry will get.
    positions_.insert(claim, qsizetype(states_.size()));
    states_.emplace_back(claim, std::move(states));
}

void PageFreshness::apply(const std::vector<Claim>& claims, const SourceLookup& source) {
    std::vector<DocumentEntry> entries;
    QHash<QUuid, std::size_t> entryOf;
    // First pass: one entry per document, however many sources cite it. The first citing source
    // supplies the fallback name.
    for (const Claim& claim : claims)
        for (const SourceRef& cited : claim.sources)
            if (const auto id = citedDocument(cited); id && !entryOf.contains(*id)) {
                entryOf.insert(*id, entries.size());
                entries.push_back(entryFor(*id, *cited.passage, source));
            }

    for (const Claim& claim : claims) {
        // Works on a copy, so folder states of sources that cite no library document survive. A
        // claim not seen before starts with every source current.
        std::vector<State> list = positions_.contains(claim.id)
                                      ? states(claim.id)
                                      : std::vector<State>(claim.sources.size());
        // A list shorter than the sources (never made by the checks) counts as current.
        list.resize(std::max(list.size(), claim.sources.size()));
        for (std::size_t i = 0; i < claim.sources.size(); ++i) {
            const SourceRef& cited = claim.sources[i];
            const auto id = citedDocument(cited);
            if (!id) continue;
            // The first pass used the same test, so an id that gets here has an entry.
            const DocumentEntry& entry = entries[entryOf.value(*id)];
            Case state = entry.state;
            // The document's state is refined per quote: of two claims citing one changed file,
            // the one whose quote still stands becomes current and the other stays fileChanged.
            // The entry itself is left alone, so the file is still named as changed.
            if (state == Case::fileChanged && entry.source->url &&
                entry.source->url->isLocalFile() &&
                stillHolds(FileName::path(*entry.source->url), cited.quote))
                state = Case::current;
            list[i] = State::of(state);
        }
        setStates(claim.id, std::move(list));
    }

    // Sorting has to wait until here, because entryOf holds indexes into the unsorted entries.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DocumentEntry& a, const DocumentEntry& b) {
                         return nameBefore(a.name, b.name);
                     });
    const auto named = [&entries](Case state, const char* word) {
        QStringList lines;
        for (const DocumentEntry& entry : entries)
            if (entry.state == state) lines.append(entry.name + u' ' + QString::fromLatin1(word));
        return lines;
    };
    movedFiles_ = named(Case::fileChanged, "changed") + named(Case::fileGone, "gone");
    documentNotes_ = named(Case::documentRemoved, "removed");
    // Web pages are counted rather than named, and none leaves no note.
    const qint64 links = std::count_if(entries.begin(), entries.end(), [](const DocumentEntry& e) {
        return e.state == Case::linkNotChecked;
    });
    if (links > 0) documentNotes_.append(counted(links, "web page not checked", "web pages not checked"));
}

// An unknown claim gives an empty list, so isFlagged() answers false for it.
std::vector<PageFreshness::State> PageFreshness::states(const QString& claim) const {
    const auto found = positions_.constFind(claim);
    if (found == positions_.constEnd()) return {};
    return states_[std::size_t(*found)].second;
}

bool PageFreshness::isFlagged(const QString& claim) const {
    const std::vector<State> list = states(claim);
    return std::any_of(list.begin(), list.end(), [](const State& state) { return state.isFlag(); });
}

QStringList PageFreshness::flagged() const {
    std::vector<std::pair<qint64, QString>> ids;
    for (const auto& [claim, list] : states_)
        if (isFlagged(claim)) ids.emplace_back(orderNumber(claim), claim);
    // Stable, so ids without a number, which all compare equal, stay in the order first seen.
    std::stable_sort(ids.begin(), ids.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList result;
    for (const auto& [number, claim] : ids)
        result.append(claim);
    return result;
}

// Counts claims, not sources: two changed sources in one claim count once. A claim with one
// changed and one moved source counts under both in folderLine().
qint64 PageFreshness::claimsWith(std::initializer_list<Case> cases) const {
    return std::count_if(states_.begin(), states_.end(), [&cases](const ClaimStates& claim) {
        return std::any_of(claim.second.begin(), claim.second.end(), [&cases](const State& s) {
            return std::find(cases.begin(), cases.end(), s.which) != cases.end();
        });
    });
}

qint64 PageFreshness::moved() const { return claimsWith({Case::moved}); }

QString PageFreshness::folderLine() const {
    // A reason for not checking replaces the counts, which would otherwise read as if nothing had
    // changed.
    if (unavailable_) return QStringLiteral("Not checked. ") + *unavailable_;
    const qint64 changed = claimsWith({Case::changed, Case::sourceGone});
    QStringList items{changed > 0 ? counted(changed, "claim changed", "claims changed")
                                  : QStringLiteral("No cited line changed")};
    if (const qint64 count = moved(); count > 0) items.append(QString::number(count) + QStringLiteral(" moved"));
    return items.join(separator);
}

QString PageFreshness::line() const {
    // Counted after the quote check, while movedFiles_ comes from the documents. One changed file
    // that still holds its quotes gives 0 here and one name there: "report.pdf changed · Cited
    // text still there".
    const qint64 citing = claimsWith({Case::fileChanged, Case::fileGone});
    QStringList items;
    if (hasFolder_)
        items.append(folderLine());
    else if (citing == 0 && movedFiles_.isEmpty())
        items.append(QStringLiteral("No cited file changed"));
    items += movedFiles_;
    if (citing > 0)
        items.append(counted(citing, "claim cites", "claims cite") +
                     QString::fromLatin1(movedFiles_.size() == 1 ? " it" : " them"));
    else if (!movedFiles_.isEmpty())
        items.append(QStringLiteral("Cited text still there"));
    items += documentNotes_;
    return items.join(separator);
}

QString PageFreshness::changedSince() const {
    return hasFolder_ ? QStringLiteral("Changed since this page was written")
                      : QStringLiteral("Changed since import");
}

// positions_ is left out because it follows from states_.
bool operator==(const PageFreshness& a, const PageFreshness& b) {
    return a.hasFolder_ == b.hasFolder_ && a.unavailable_ == b.unavailable_ &&
           a.states_ == b.states_ && a.movedFiles_ == b.movedFiles_ &&
           a.documentNotes_ == b.documentNotes_;
}

} // namespace lumera
