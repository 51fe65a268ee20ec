#pragma once

#include "Library/Search/PassageResult.h"
#include "Model/Claim.h"
#include "Quiz/StemRanking.h"
#include "Quiz/Writers/PassageAnswer.h"
#include "Reading/IndexRange.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <QUuid>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

class LibraryStore;
struct CitationIndex;

// The wording and the sources of one margin turn: what is asked, what of the reader's own
// reading goes along with it, and which passages of the document the answer may cite.
namespace MarginAsk {

// What a turn needs of a margin thread: its kind, the words it rests on and its messages,
// with the first question still waiting for an answer.
enum class ThreadKind { explain, ask, draw, read, chat, change };

struct Message {
    bool fromClaude = false;
    QString text;                    // the reader's words
    std::vector<QString> sentences;  // Claude's sentences
    std::optional<QString> unsaid;   // Claude's remark on what the passages leave out
    std::vector<QString> captions;   // of Claude's figures
};

struct Thread {
    ThreadKind kind = ThreadKind::ask;
    std::optional<QString> words;   // the quote of the words the thread rests on
    std::vector<Message> messages;
    std::optional<std::size_t> waiting; // the first waiting question among the messages
};

struct Request {
    QString question;
    std::optional<QString> context;
    QString search;
    int notes = 0;
    int highlights = 0;
    bool gist = false;
    bool place = false;
    friend bool operator==(const Request&, const Request&) = default;
};

struct SectionPlace {
    enum class Standing { read, begun, notOpened };
    std::optional<QString> title;
    Standing standing = Standing::notOpened;
    bool current = false;
};

// What an answer read, as one line for the reader.
struct Read {
    bool gist = false;
    int openings = 0;
    int sections = 0;
    int passages = 0;
    int pageSections = 0;
    int cited = 0;
    int notes = 0;
    int highlights = 0;
    bool place = false;
    int searches = 0;
    int files = 0;

    QString line() const;
    friend bool operator==(const Read&, const Read&) = default;
};

inline constexpr int maxNotes = 8;
inline constexpr int maxHighlights = 8;
inline constexpr int chatMessages = 6;
inline constexpr int maxOpenings = 12;
inline constexpr int passageLimit = 8;
inline constexpr int chatLimit = 12;

const std::vector<QString>& starters();

Request request(const Thread& thread, const std::vector<Thread>& others,
                const std::vector<QString>& highlights, const std::optional<QString>& gist,
                const std::optional<QString>& readerPlace);
std::optional<QString> readerPlace(const std::vector<SectionPlace>& sections);

QString explain(const QString& words);
QString ask(const QString& question, const QString& words);
QString followUp(const QString& words, const std::vector<Message>& messages);
std::optional<QString> chat(const QString& question, const std::vector<Thread>& others,
                            const std::vector<QString>& highlights,
                            const std::optional<QString>& gist,
                            const std::optional<QString>& readerPlace,
                            const std::vector<Message>& earlier, int* notes, int* shownHighlights);
QStringList transcript(const std::vector<Message>& messages);
std::optional<QString> replyText(const Thread& thread);

// Where a thread sits in its document.
struct Opening {
    std::optional<QString> title;
    IndexRange blocks;
    friend bool operator==(const Opening&, const Opening&) = default;
};

// How a page's cited source stands since the page was written, as far as the evidence
// says so to the model.
enum class SourceState { current, changed, sourceGone, fileChanged, fileGone, other };
// For each claim id, the states of its sources in the order of its sources.
using PageFreshness = std::map<QString, std::vector<SourceState>>;

// What a page written by Claude contributes: the sources its claims cite, and its own text.
struct PagePlace {
    struct Cited {
        QString claim;
        int block = 0;
        SourceRef source;
        std::optional<SourceState> state;
        friend bool operator==(const Cited&, const Cited&) = default;
    };
    struct Section {
        std::optional<QString> heading;
        QString text;
        friend bool operator==(const Section&, const Section&) = default;
    };
    std::vector<Cited> cited; // under the thread's words
    std::vector<Cited> all;
    std::vector<Section> sections;
};

struct Place {
    QUuid document;
    QString title;
    std::vector<int> blocks; // the blocks of the two ends of the thread's words
    std::vector<Opening> sections;
    std::optional<PagePlace> page; // only for a page written by Claude
};

inline constexpr qsizetype pageBudget = 8000;

// The passages a page's citations stand for: read from the library where they name a stored
// passage, else made from the citation itself with negative ids. Never fails.
std::vector<PassageHit> evidence(const std::vector<PagePlace::Cited>& cited, LibraryStore& store,
                                 const QUuid& page, Date now);
// The page's own text as context that is not evidence, and how many sections it gives.
std::pair<std::optional<QString>, int> pageContext(const std::vector<PagePlace::Section>& sections);
PagePlace pagePlace(const std::optional<WordRange>& range, const ReadingPlan& plan,
                    const CitationIndex* citations, const PageFreshness* freshness);

struct Sources {
    std::vector<PassageHit> passages;
    std::optional<QString> pageContext;
    Read read;
    int limit = passageLimit;
    bool openingsOnly = false;

    // Drops the unsaid remark when only a chosen part of the document was read: what seems
    // missing may stand in a part the answer never saw.
    PassageAnswer checked(PassageAnswer answer) const;
};

Place place(const std::optional<WordRange>& range, const ReadingPlan& plan,
            const CitationIndex* citations = nullptr, const PageFreshness* freshness = nullptr);
// Reads the store on the calling thread; a failed read counts as no passages.
Sources gather(LibraryStore& store, const Request& request, const Place& place, bool isChat);
bool isSpecific(const QString& question, const std::vector<PassageHit>& passages);
std::pair<std::vector<PassageHit>, int> openings(const std::vector<Opening>& sections,
                                                 const std::vector<PassageHit>& all);
std::vector<PassageHit> passages(const std::vector<PassageHit>& near,
                                 const std::vector<PassageHit>& all, const QString& asked);

// `count` elements at positions i·m/count of a list of m.
template <class T> std::vector<T> spread(const std::vector<T>& list, int count) {
    const long long m = (long long)list.size();
    if (count <= 0 || count >= m) return list;
    std::vector<T> picked;
    for (long long i = 0; i < count; ++i) picked.push_back(list[std::size_t(i * m / count)]);
    return picked;
}

} // namespace MarginAsk

} // namespace lumera
