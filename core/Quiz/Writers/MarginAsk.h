#pragma once

#include "Library/Search/PassageResult.h"
#include "Quiz/StemRanking.h"
#include "Quiz/Writers/PassageAnswer.h"
#include "Reading/IndexRange.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

class LibraryStore;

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

struct Place {
    QUuid document;
    QString title;
    std::vector<int> blocks; // the blocks of the two ends of the thread's words
    std::vector<Opening> sections;
};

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

Place place(const std::optional<WordRange>& range, const ReadingPlan& plan);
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
