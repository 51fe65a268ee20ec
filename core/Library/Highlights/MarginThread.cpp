/*
 * Answers questions about a margin conversation and turns it to and from JSON. Most answers come
 * from the order of messages: those by the reader after Claude's last one are waiting, and
 * nextQuestion, foldedReplies and dropUnanswered all work from that tail. The note methods draw
 * searchable text, quotes, a question and a reply from the same messages. The codecs nest from
 * thread to message to sentence to citation, and MarginThreadJson wraps them for a whole thread as
 * one string.
 */
#include "Library/Highlights/MarginThread.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace lumera {

namespace {

using Who = MarginThread::Message::Who;

// These strings are the stored form, used for both writing and reading; renaming an enumerator is
// harmless, changing its string is not.
constexpr std::array<std::pair<MarginThread::Kind, std::string_view>, 6> threadKindNames{{
    {MarginThread::Kind::explain, "explain"},
    {MarginThread::Kind::ask, "ask"},
    {MarginThread::Kind::draw, "draw"},
    {MarginThread::Kind::read, "read"},
    {MarginThread::Kind::chat, "chat"},
    {MarginThread::Kind::change, "change"},
}};

// The string for notSaid is "not_said", so it cannot be derived from the enumerator's name.
constexpr std::array<std::pair<MarginThread::Guide, std::string_view>, 3> guideNames{{
    {MarginThread::Guide::key, "key"},
    {MarginThread::Guide::check, "check"},
    {MarginThread::Guide::notSaid, "not_said"},
}};

constexpr std::array<std::pair<Who, std::string_view>, 2> whoNames{{
    {Who::you, "you"},
    {Who::claude, "claude"},
}};

QString withFullStop(const QString& text) {
    return text.endsWith(u'.') ? text : text + u'.';
}

} // namespace

int MarginThread::rank(Guide guide) {
    // Lower ranks come first when sorted in ascending order: check, then key, then notSaid. The
    // return after the switch covers a value outside the enumerators.
    switch (guide) {
    case Guide::check:
        return 0;
    case Guide::key:
        return 1;
    case Guide::notSaid:
        return 2;
    }
    return 2;
}

bool MarginThread::Citation::isSamePlace(const Citation& other) const {
    // Title and quote are left out, so two citations that quote different words of one sentence
    // are the same place.
    return document == other.document && block == other.block && sentence == other.sentence &&
           claim == other.claim && file == other.file;
}

MarginThread::Message MarginThread::Message::you(const QString& text) {
    Message message;
    // Each call makes a fresh id, so two messages with the same text remain distinct.
    message.id = QUuid::createUuid();
    message.who = Who::you;
    message.text = text;
    return message;
}

std::vector<QString> MarginThread::Message::searchedParts() const {
    std::vector<QString> parts{text};
    // The sentences are joined into one part, so a phrase that runs from one sentence into the
    // next can still be found.
    QStringList spoken;
    for (const Sentence& sentence : sentences)
        spoken.append(sentence.text);
    parts.push_back(spoken.join(u' '));
    if (unsaid) parts.push_back(*unsaid);
    for (const Figure& figure : figures) {
        parts.push_back(figure.title);
        parts.push_back(figure.note);
        parts.push_back(figure.caption);
    }
    // Empty parts are removed last, so a message without text or sentences leaves no blank
    // entries.
    std::erase_if(parts, [](const QString& part) { return part.isEmpty(); });
    return parts;
}

int MarginThread::waiting() const {
    int count = 0;
    // Counts back from the end to Claude's latest message: you, claude, you, you gives 2. Without
    // any message from Claude, all of them count.
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (message->who == Who::claude) break;
        ++count;
    }
    return count;
}

int MarginThread::foldedReplies() const {
    auto first = std::find_if(messages.begin(), messages.end(),
                              [](const Message& message) { return message.who == Who::claude; });
    if (first == messages.end()) return 0;
    // Counts what lies between Claude's first message and the waiting tail, from either side. For
    // you, claude, you, claude, you there are 3 messages after the first reply, 1 of them waiting,
    // so 2 are folded.
    const int after = int(messages.end() - first) - 1;
    return std::max(0, after - waiting());
}

MarginThread::Question MarginThread::nextQuestion() const {
    const int count = waiting();
    const std::size_t n = messages.size() - std::size_t(count);
    // Must come before messages[n] is read: with nothing waiting, n equals the size and would be
    // out of range.
    if (count == 0) return {std::nullopt, messages};
    // The oldest waiting message is the question, and the history stops just before it. For you,
    // claude, you, you the third message is asked with the first two as history; the fourth is in
    // neither.
    return {messages[n].text, std::vector<Message>(messages.begin(), messages.begin() + long(n))};
}

QString MarginThread::workingLabel() const {
    switch (kind) {
    case Kind::change:
        return QStringLiteral("Writing");
    case Kind::draw: {
        // A drawing thread counts as reading once the reader has written in it, even if Claude has
        // answered since.
        const bool asked =
            std::any_of(messages.begin(), messages.end(),
                        [](const Message& message) { return message.who == Who::you; });
        return asked ? QStringLiteral("Reading") : QStringLiteral("Drawing");
    }
    default:
        return QStringLiteral("Reading");
    }
}

bool MarginThread::hasReply() const {
    return std::any_of(messages.begin(), messages.end(),
                       [](const Message& message) { return message.who == Who::claude; });
}

bool MarginThread::isUnanswered() const {
    // The check for empty comes first because back() on an empty vector is undefined. The result
    // is true exactly when waiting() is above 0.
    return !messages.empty() && messages.back().who == Who::you;
}

void MarginThread::dropUnanswered() {
    // Ends at Claude's last message, or with an empty thread if Claude never wrote, since an empty
    // thread is not unanswered.
    while (isUnanswered())
        messages.pop_back();
}

QString MarginThread::noteText() const {
    // A change thread has no note text, whatever its messages hold.
    if (kind == Kind::change) return {};
    QStringList parts;
    for (const Message& message : messages)
        for (const QString& part : message.searchedParts())
            parts.append(part);
    return parts.join(u'\n');
}

QString MarginThread::noteContext() const {
    QStringList quotes;
    // The quote of the thread's own range comes first, followed by the cited quotes in reading
    // order. Repeated quotes are kept.
    if (range) quotes.append(range->quote);
    for (const Message& message : messages)
        for (const Sentence& sentence : message.sentences)
            for (const Citation& citation : sentence.citations)
                quotes.append(citation.quote);
    return quotes.join(u' ');
}

std::optional<QString> MarginThread::noteAsked() const {
    // Takes the reader's first message with text, not the latest, so later questions do not alter
    // the result.
    for (const Message& message : messages)
        if (message.who == Who::you && !message.text.isEmpty()) return message.text;
    return std::nullopt;
}

std::optional<QString> MarginThread::noteReply() const {
    // Takes the first message from Claude that has anything to say, trying its sentences, then
    // unsaid, then its first figure. A message with none of these is passed over for the next one.
    for (const Message& message : messages) {
        if (message.who != Who::claude) continue;
        QStringList spoken;
        for (const Sentence& sentence : message.sentences)
            if (!sentence.text.isEmpty()) spoken.append(sentence.text);
        if (!spoken.isEmpty()) return spoken.join(u' ');
        if (message.unsaid && !message.unsaid->isEmpty()) return *message.unsaid;
        if (message.figures.empty()) continue;
        const Figure& figure = message.figures.front();
        QStringList named;
        // Title and caption each get a full stop if they lack one, so "Growth" and "By year." read
        // as "Growth. By year.".
        if (!figure.title.isEmpty()) named.append(withFullStop(figure.title));
        if (!figure.caption.isEmpty()) named.append(withFullStop(figure.caption));
        if (!named.isEmpty()) return named.join(u' ');
    }
    return std::nullopt;
}

Json JsonCodec<MarginThread::Kind>::encode(MarginThread::Kind value) {
    return std::string(JsonCoding::enumToString(threadKindNames, value));
}

MarginThread::Kind JsonCodec<MarginThread::Kind>::decode(const Json& value) {
    return JsonCoding::decodeEnum(threadKindNames, value);
}

Json JsonCodec<MarginThread::Guide>::encode(MarginThread::Guide value) {
    return std::string(JsonCoding::enumToString(guideNames, value));
}

MarginThread::Guide JsonCodec<MarginThread::Guide>::decode(const Json& value) {
    return JsonCoding::decodeEnum(guideNames, value);
}

Json JsonCodec<MarginThread::Citation>::encode(const MarginThread::Citation& value) {
    Json object = Json::object();
    JsonCoding::put(object, "document", value.document);
    JsonCoding::put(object, "title", value.title);
    JsonCoding::put(object, "block", value.block);
    JsonCoding::put(object, "quote", value.quote);
    // The last three members may be absent, and decode reads the same three as optional; the two
    // lists must stay in step.
    JsonCoding::putOptional(object, "sentence", value.sentence);
    JsonCoding::putOptional(object, "claim", value.claim);
    JsonCoding::putOptional(object, "file", value.file);
    return object;
}

MarginThread::Citation JsonCodec<MarginThread::Citation>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a citation");
    MarginThread::Citation citation;
    citation.document = JsonCoding::required<QUuid>(value, "document");
    citation.title = JsonCoding::required<QString>(value, "title");
    citation.block = JsonCoding::required<int>(value, "block");
    citation.quote = JsonCoding::required<QString>(value, "quote");
    citation.sentence = JsonCoding::optional<QString>(value, "sentence");
    citation.claim = JsonCoding::optional<QString>(value, "claim");
    citation.file = JsonCoding::optional<FolderLines>(value, "file");
    return citation;
}

Json JsonCodec<MarginThread::Sentence>::encode(const MarginThread::Sentence& value) {
    Json object = Json::object();
    JsonCoding::put(object, "text", value.text);
    JsonCoding::put(object, "citations", value.citations);
    return object;
}

MarginThread::Sentence JsonCodec<MarginThread::Sentence>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a sentence");
    // The values fill the struct by position, so their order must follow its fields.
    return {JsonCoding::required<QString>(value, "text"),
            JsonCoding::required<std::vector<MarginThread::Citation>>(value, "citations")};
}

Json JsonCodec<MarginThread::Figure>::encode(const MarginThread::Figure& value) {
    Json object = Json::object();
    JsonCoding::put(object, "title", value.title);
    JsonCoding::put(object, "note", value.note);
    JsonCoding::put(object, "caption", value.caption);
    JsonCoding::put(object, "source", value.source);
    JsonCoding::put(object, "sentences", value.sentences);
    return object;
}

MarginThread::Figure JsonCodec<MarginThread::Figure>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a figure");
    // Filled by position, and the first four are all strings: swapping two would still compile and
    // would put the texts in the wrong fields.
    return {JsonCoding::required<QString>(value, "title"),
            JsonCoding::required<QString>(value, "note"),
            JsonCoding::required<QString>(value, "caption"),
            JsonCoding::required<QString>(value, "source"),
            JsonCoding::required<std::vector<QString>>(value, "sentences")};
}

Json JsonCodec<MarginThread::Message>::encode(const MarginThread::Message& value) {
    Json object = Json::object();
    JsonCoding::put(object, "id", value.id);
    // The name goes in straight from whoNames, and decode reads it back through the same table.
    object["who"] = std::string(JsonCoding::enumToString(whoNames, value.who));
    JsonCoding::put(object, "text", value.text);
    JsonCoding::put(object, "sentences", value.sentences);
    JsonCoding::putOptional(object, "unsaid", value.unsaid);
    JsonCoding::put(object, "figures", value.figures);
    JsonCoding::put(object, "notFound", value.notFound);
    JsonCoding::put(object, "dropped", value.dropped);
    JsonCoding::putOptional(object, "read", value.read);
    JsonCoding::putOptional(object, "edit", value.edit);
    return object;
}

MarginThread::Message JsonCodec<MarginThread::Message>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a message");
    MarginThread::Message message;
    message.id = JsonCoding::required<QUuid>(value, "id");
    const Json* who = JsonCoding::find(value, "who");
    // find gives a null pointer when the member is absent, so this has to come before who is
    // dereferenced.
    if (!who) JsonCoding::fail("missing member \"who\"");
    message.who = JsonCoding::decodeEnum(whoNames, *who);
    message.text = JsonCoding::required<QString>(value, "text");
    message.sentences =
        JsonCoding::required<std::vector<MarginThread::Sentence>>(value, "sentences");
    message.unsaid = JsonCoding::optional<QString>(value, "unsaid");
    message.figures = JsonCoding::required<std::vector<MarginThread::Figure>>(value, "figures");
    message.notFound = JsonCoding::required<bool>(value, "notFound");
    message.dropped = JsonCoding::required<int>(value, "dropped");
    message.read = JsonCoding::optional<QString>(value, "read");
    // A proposed edit is stored whole inside its message, so its state and kept change travel with
    // the thread.
    message.edit = JsonCoding::optional<BlockProposal>(value, "edit");
    return message;
}

Json JsonCodec<MarginThread>::encode(const MarginThread& value) {
    Json object = Json::object();
    JsonCoding::put(object, "id", value.id);
    JsonCoding::put(object, "documentID", value.documentID);
    JsonCoding::put(object, "kind", value.kind);
    // Range, pageID, shape and guide are put as optional members, and decode must go on accepting
    // threads without them.
    JsonCoding::putOptional(object, "range", value.range);
    JsonCoding::put(object, "messages", value.messages);
    JsonCoding::put(object, "createdAt", value.createdAt);
    JsonCoding::putOptional(object, "pageID", value.pageID);
    JsonCoding::putOptional(object, "shape", value.shape);
    JsonCoding::putOptional(object, "guide", value.guide);
    return object;
}

MarginThread JsonCodec<MarginThread>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a margin thread");
    MarginThread thread;
    thread.id = JsonCoding::required<QUuid>(value, "id");
    thread.documentID = JsonCoding::required<QUuid>(value, "documentID");
    thread.kind = JsonCoding::required<MarginThread::Kind>(value, "kind");
    thread.range = JsonCoding::optional<WordRange>(value, "range");
    // Decodes each message through its own codec, so one unreadable message makes the whole thread
    // fail rather than being dropped.
    thread.messages = JsonCoding::required<std::vector<MarginThread::Message>>(value, "messages");
    thread.createdAt = JsonCoding::required<Date>(value, "createdAt");
    thread.pageID = JsonCoding::optional<QUuid>(value, "pageID");
    thread.shape = JsonCoding::optional<SectionPlan::Shape::Kind>(value, "shape");
    thread.guide = JsonCoding::optional<MarginThread::Guide>(value, "guide");
    return thread;
}

namespace MarginThreadJson {

std::string body(const MarginThread& thread) {
    return JsonCoding::compact(JsonCoding::encode(thread));
}

std::optional<MarginThread> thread(std::string_view body) {
    // Only JsonDecodeError becomes none; any other exception goes on to the caller. None therefore
    // means that the text could not be read as a thread, not that a thread was empty.
    try {
        return JsonCoding::decode<MarginThread>(JsonCoding::parse(body));
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

} // namespace MarginThreadJson

} // namespace lumera
