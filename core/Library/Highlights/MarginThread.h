#pragma once

// One exchange between the reader and Claude beside a document's words: the question, the
// cited answers, the figures and proposed edits, as one value. The library stores it whole,
// as JSON, one row per thread.

#include "Library/Highlights/BlockProposal.h"
#include "Model/Date.h"
#include "Model/FolderLines.h"
#include "Model/JsonCoding.h"
#include "Model/SectionPlan.h"
#include "Reading/WordRange.h"

#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// How much of the margin the reader sees, and when Claude speaks in it; stored by raw value.
enum class MarginShow { margin, marks, off };
enum class MarginSpeak { ask, reads };
QString rawValue(MarginShow show);
QString rawValue(MarginSpeak speak);
std::optional<MarginShow> marginShow(const QString& rawValue);
std::optional<MarginSpeak> marginSpeak(const QString& rawValue);

struct MarginThread {
    enum class Kind { explain, ask, draw, read, chat, change };
    enum class Guide { key, check, notSaid };

    // Display order of notes written while reading: check, then key, then not said.
    static int rank(Guide guide);
    // The most notes written while reading that one page shows.
    static constexpr int guidesAPage = 2;

    struct Citation {
        QUuid document;
        QString title;
        int block = 0; // -1 for a margin note
        QString quote;
        std::optional<QString> sentence; // id of the plan sentence that holds the quote
        std::optional<QString> claim;
        std::optional<FolderLines> file;

        // The same document, block, sentence, claim and cited file, whatever the title
        // and quote say.
        bool isSamePlace(const Citation& other) const;
        friend bool operator==(const Citation&, const Citation&) = default;
    };

    struct Sentence {
        QString text;
        std::vector<Citation> citations;
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };

    struct Figure {
        QString title;
        QString note;
        QString caption;
        QString source;                 // one self-contained HTML fragment
        std::vector<QString> sentences; // ids of the sentences it shows
        friend bool operator==(const Figure&, const Figure&) = default;
    };

    struct Message {
        enum class Who { you, claude };

        QUuid id;
        Who who = Who::you;
        QString text;
        std::vector<Sentence> sentences;
        std::optional<QString> unsaid;
        std::vector<Figure> figures;
        bool notFound = false;
        int dropped = 0;
        std::optional<QString> read;
        std::optional<BlockProposal> edit;

        // A reader's message with a fresh id; the text is kept as typed.
        static Message you(const QString& text);
        // The texts of the message that passage search may match, empty ones left out.
        std::vector<QString> searchedParts() const;

        friend bool operator==(const Message&, const Message&) = default;
    };

    struct Question {
        std::optional<QString> asked;
        std::vector<Message> before;
        friend bool operator==(const Question&, const Question&) = default;
    };

    QUuid id;
    QUuid documentID;
    Kind kind = Kind::ask;
    std::optional<WordRange> range; // none for the chat
    std::vector<Message> messages;  // oldest first
    Date createdAt;
    std::optional<QUuid> pageID;
    std::optional<SectionPlan::Shape::Kind> shape;
    std::optional<Guide> guide;

    // The reader's messages at the end, back to Claude's last one.
    int waiting() const;
    // Messages after Claude's first, less the waiting ones.
    int foldedReplies() const;
    // The first waiting question and everything before it.
    Question nextQuestion() const;

    // "Writing", "Drawing" or "Reading": what the margin shows while a request runs.
    QString workingLabel() const;
    bool hasReply() const;
    // Ends with the reader's message.
    bool isUnanswered() const;
    void dropUnanswered();

    // What the passage index keeps of the thread: every searched part on its own line;
    // empty for a proposed edit.
    QString noteText() const;
    // The anchored quote and every cited quote.
    QString noteContext() const;
    bool isNote() const { return !noteText().isEmpty(); }
    std::optional<QString> noteAsked() const;
    std::optional<QString> noteReply() const;

    // The stored threads, with the margin's own copy of each thread it is busy with (and
    // busy threads never saved), by creation time.
    static std::vector<MarginThread> merged(const std::vector<MarginThread>& stored,
                                            const std::vector<MarginThread>& live,
                                            const QSet<QUuid>& inHand);
    // The threads of `on` that the margin shows, in their order.
    static std::vector<MarginThread> visible(const std::vector<MarginThread>& on, MarginShow show,
                                             MarginSpeak speak, const std::optional<QUuid>& open);
    // The thread's words still read the same in `plan`.
    bool stands(const ReadingPlan& plan) const;
    // The newest proposal of the thread's messages.
    std::optional<BlockProposal> edit() const;
    // Replaces the newest proposal; a thread without one stays as it is.
    void setEdit(const BlockProposal& proposal);
    // Claude wrote sentences a page could be made from.
    bool hasWordsForAPage() const;

    friend bool operator==(const MarginThread&, const MarginThread&) = default;
};

template <> struct JsonCodec<MarginThread::Kind> {
    static Json encode(MarginThread::Kind value);
    static MarginThread::Kind decode(const Json& value);
};
template <> struct JsonCodec<MarginThread::Guide> {
    static Json encode(MarginThread::Guide value);
    static MarginThread::Guide decode(const Json& value);
};
template <> struct JsonCodec<MarginThread::Citation> {
    static Json encode(const MarginThread::Citation& value);
    static MarginThread::Citation decode(const Json& value);
};
template <> struct JsonCodec<MarginThread::Sentence> {
    static Json encode(const MarginThread::Sentence& value);
    static MarginThread::Sentence decode(const Json& value);
};
template <> struct JsonCodec<MarginThread::Figure> {
    static Json encode(const MarginThread::Figure& value);
    static MarginThread::Figure decode(const Json& value);
};
template <> struct JsonCodec<MarginThread::Message> {
    static Json encode(const MarginThread::Message& value);
    static MarginThread::Message decode(const Json& value);
};
template <> struct JsonCodec<MarginThread> {
    static Json encode(const MarginThread& value);
    static MarginThread decode(const Json& value);
};

namespace MarginThreadJson {
// The stored body: compact JSON, upper-case ids.
std::string body(const MarginThread& thread);
// None for a body that breaks the stored form.
std::optional<MarginThread> thread(std::string_view body);
} // namespace MarginThreadJson

} // namespace lumera
