/*
 * Builds the wording of one margin turn from a thread and the reader's notes, highlights and
 * place. The entry is request: it splits the thread at its waiting question, then takes the chat,
 * follow-up, ask or explain wording and sets a search text to go with it. Chat context keeps the
 * tail of the note, highlight and message lists and reports through pointers how many notes and
 * highlights it used. The reader's place comes in as finished text, so readerPlace has to run
 * before request. Read::line stands apart and words a turn's totals for the reader.
 */
#include "Quiz/Writers/MarginAsk.h"

#include "Quiz/Writers/WriterText.h"

namespace lumera::MarginAsk {

namespace {

constexpr qsizetype quoteCharacters = 200;
constexpr qsizetype replyCharacters = 300;
constexpr qsizetype titleCharacters = 80;
// Equals titleCharacters plus the eleven characters of ", continued", so a title cut to 80 still
// has room for that suffix when the whole name is cut again.
constexpr qsizetype nameCharacters = 91;
constexpr int namedSections = 12;

QString quoted(const QString& text) { return '"' + text + '"'; }

QString counted(int n, const char* one, const char* many) {
    return QString::number(n) + ' ' + QLatin1String(n == 1 ? one : many);
}

// An empty list gives nullopt, which lets the caller leave the label out. Fifteen names give the
// first twelve and " and 3 more".
std::optional<QString> listed(const char* label, const std::vector<QString>& names) {
    if (names.empty()) return std::nullopt;
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < std::size_t(namedSections); ++i) shown << names[i];
    QString text = QLatin1String(label) + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
    if (names.size() > std::size_t(namedSections))
        text += QStringLiteral(" and %1 more").arg(names.size() - namedSections);
    return text;
}

} // namespace

const std::vector<QString>& starters() {
    static const std::vector<QString> list{QStringLiteral("What have we figured out so far?"),
                                           QStringLiteral("What am I still missing?"),
                                           QStringLiteral("What should I reread?")};
    return list;
}

QString explain(const QString& words) {
    return QStringLiteral("Explain these words from the page, in plainer words, without repeating them: ") +
           quoted(WriterText::trimmed(words));
}

QString ask(const QString& question, const QString& words) {
    return QStringLiteral("About these words from the page: ") + quoted(WriterText::trimmed(words)) +
           '\n' + WriterText::trimmed(question);
}

// The text is addressed to the model, so Claude's own messages are marked "You". Captions are left
// out here, and a Claude message with neither sentences nor a remark adds no line.
QStringList transcript(const std::vector<Message>& messages) {
    QStringList lines;
    for (const Message& message : messages) {
        if (!message.fromClaude) {
            lines << QStringLiteral("Reader: ") + message.text;
            continue;
        }
        QStringList parts(message.sentences.begin(), message.sentences.end());
        if (message.unsaid) parts << *message.unsaid;
        if (!parts.isEmpty()) lines << QStringLiteral("You: ") + parts.join(' ');
    }
    return lines;
}

QString followUp(const QString& words, const std::vector<Message>& messages) {
    QStringList lines{QStringLiteral("The note so far:")};
    if (!words.isEmpty()) lines << QStringLiteral("On these words: ") + quoted(WriterText::trimmed(words));
    lines << transcript(messages);
    return lines.join('\n');
}

// Takes the first Claude message and ignores later ones. Captions count as text, so a thread
// answered with figures alone still has a reply. A Claude message without either gives an empty
// string, not nullopt, and callers must test for both.
std::optional<QString> replyText(const Thread& thread) {
    for (const Message& message : thread.messages) {
        if (!message.fromClaude) continue;
        QStringList parts(message.sentences.begin(), message.sentences.end());
        for (const QString& caption : message.captions) parts << caption;
        return parts.join(' ');
    }
    return std::nullopt;
}

// Joins gist, place, notes, highlights and recent messages in that order. Both count pointers are
// written on every path and must not be null. The question stays out of the context because
// request passes it on separately.
std::optional<QString> chat(const QString& question, const std::vector<Thread>& others,
                            const std::vector<QString>& highlights,
                            const std::optional<QString>& gist,
                            const std::optional<QString>& readerPlace,
                            const std::vector<Message>& earlier, int* notes, int* shownHighlights) {
    Q_UNUSED(question);
    QStringList lines;
    if (gist && !gist->isEmpty())
        lines << QStringLiteral("What you said this document is, earlier: ") + *gist;
    if (readerPlace) lines << *readerPlace;

    std::vector<QString> noteLines;
    for (const Thread& other : others) {
        if (other.kind != ThreadKind::explain && other.kind != ThreadKind::ask &&
            other.kind != ThreadKind::draw)
            continue;
        const std::optional<QString> reply = replyText(other);
        if (!reply || reply->isEmpty()) continue;
        noteLines.push_back(QStringLiteral("- On ") +
                            quoted(WriterText::leading(other.words.value_or(QString()), quoteCharacters)) +
                            QStringLiteral(": ") + WriterText::leading(*reply, replyCharacters));
    }
    // Drops from the front, so the last notes in the caller's order stay: of eleven, the first
    // three go. Threads without a reply were passed over before this, so they take up none of the
    // eight places.
    if (noteLines.size() > std::size_t(maxNotes))
        noteLines.erase(noteLines.begin(), noteLines.end() - maxNotes);
    *notes = int(noteLines.size());
    if (!noteLines.empty()) {
        lines << QStringLiteral("The reader's notes on this document:");
        for (const QString& line : noteLines) lines << line;
    }

    // The size test guards an unsigned subtraction: five highlights minus eight would wrap to a
    // huge number. Ten highlights give a skip of 2 and a count of 8.
    const std::size_t skip = highlights.size() > std::size_t(maxHighlights) ? highlights.size() - maxHighlights : 0;
    *shownHighlights = int(highlights.size() - skip);
    if (*shownHighlights > 0) {
        lines << QStringLiteral("What the reader highlighted:");
        for (std::size_t i = skip; i < highlights.size(); ++i)
            lines << QStringLiteral("- ") + WriterText::leading(highlights[i], replyCharacters);
    }

    // Nine earlier messages start at index 3 and leave the last six. The limit counts messages
    // before transcript runs, so ones that yield no line still use up a place.
    const std::size_t from = earlier.size() > std::size_t(chatMessages) ? earlier.size() - chatMessages : 0;
    lines << transcript(std::vector<Message>(earlier.begin() + std::ptrdiff_t(from), earlier.end()));
    if (lines.isEmpty()) return std::nullopt;
    return lines.join('\n');
}

Request request(const Thread& thread, const std::vector<Thread>& others,
                const std::vector<QString>& highlights, const std::optional<QString>& gist,
                const std::optional<QString>& readerPlace) {
    QString question;
    std::vector<Message> earlier;
    // Only messages before the waiting question become context; any after it are left out. With no
    // waiting question, or an index past the end, the question stays empty and the whole thread
    // counts as earlier.
    if (thread.waiting && *thread.waiting < thread.messages.size()) {
        question = WriterText::trimmed(thread.messages[*thread.waiting].text);
        earlier.assign(thread.messages.begin(), thread.messages.begin() + std::ptrdiff_t(*thread.waiting));
    } else {
        earlier = thread.messages;
    }
    const QString words = thread.words.value_or(QString());

    Request made;
    if (thread.kind == ThreadKind::chat) {
        made.question = question;
        made.search = question;
        made.context = chat(question, others, highlights, gist, readerPlace, earlier, &made.notes,
                            &made.highlights);
        made.gist = gist && !gist->isEmpty();
        made.place = readerPlace.has_value();
        return made;
    }
    // An earlier answer outranks the thread's kind, so an explain thread also becomes a follow-up
    // once Claude has replied.
    const bool answered = std::any_of(earlier.begin(), earlier.end(),
                                      [](const Message& m) { return m.fromClaude; });
    if (answered) {
        made.question = question;
        made.context = followUp(words, earlier);
        // The thread's words join the search because a short follow-up such as "why?" gives it
        // little to match.
        made.search = question + ' ' + words;
    } else if (thread.kind == ThreadKind::ask) {
        made.question = ask(question, words);
        made.search = question + ' ' + words;
    } else {
        // Each remaining kind lands here, and the waiting question's own text is not used: the
        // words alone make both the question and the search.
        made.question = explain(words);
        made.search = words;
    }
    return made;
}

// With fewer than two sections there is no place worth telling, and nullopt keeps the line out of
// the chat context.
std::optional<QString> readerPlace(const std::vector<SectionPlace>& sections) {
    if (sections.size() < 2) return std::nullopt;
    std::vector<QString> names;
    std::optional<QString> lastTitle;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        QString name;
        if (sections[i].title) {
            name = *sections[i].title;
            // Remembers the real title, not the built name, so a title followed by two untitled
            // sections gives "A", "A, continued", "A, continued" without the suffix piling up. An
            // untitled section before any title is named by its number, counted from one.
            lastTitle = sections[i].title;
        } else if (lastTitle) {
            name = WriterText::leading(*lastTitle, titleCharacters) + QStringLiteral(", continued");
        } else {
            name = QStringLiteral("Section %1").arg(i + 1);
        }
        names.push_back(quoted(WriterText::leading(name, nameCharacters)));
    }
    QStringList parts;
    const auto current = std::find_if(sections.begin(), sections.end(),
                                      [](const SectionPlace& s) { return s.current; });
    if (current != sections.end()) {
        const std::size_t at = std::size_t(current - sections.begin());
        parts << QStringLiteral("in ") + names[at] +
                     QStringLiteral(", section %1 of %2").arg(at + 1).arg(sections.size());
    }
    using Standing = SectionPlace::Standing;
    for (const auto& [standing, label] : {std::pair{Standing::read, "read"},
                                          std::pair{Standing::begun, "opened, not finished"},
                                          std::pair{Standing::notOpened, "not opened"}}) {
        std::vector<QString> matching;
        // Sections marked current stay out of these lists, since the "in" part above tells where
        // the reader is. Names are matched by index, so names and sections must keep the same
        // length and order.
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (!sections[i].current && sections[i].standing == standing) matching.push_back(names[i]);
        if (auto list = listed(label, matching)) parts << *list;
    }
    return QStringLiteral("The reader's place in this document: ") + parts.join(QStringLiteral("; ")) + '.';
}

QString Read::line() const {
    QStringList parts;
    if (gist) parts << QStringLiteral("gist");
    // Three openings of ten sections read "3 of 10 section openings"; once all ten are read the
    // plain count is enough. Zero counts are left out of the line altogether.
    if (openings >= 1 && openings < sections)
        parts << QStringLiteral("%1 of %2 section openings").arg(openings).arg(sections);
    else if (openings >= 1)
        parts << counted(openings, "section opening", "section openings");
    if (passages >= 1) parts << counted(passages, "passage", "passages");
    if (pageSections == 1) parts << QStringLiteral("this page's section");
    if (pageSections >= 2) parts << QStringLiteral("this page's %1 sections").arg(pageSections);
    if (cited >= 1) parts << counted(cited, "cited source", "cited sources");
    if (notes >= 1) parts << counted(notes, "note", "notes");
    if (highlights >= 1) parts << counted(highlights, "highlight", "highlights");
    if (place) parts << QStringLiteral("your place");
    if (searches >= 1) parts << counted(searches, "search", "searches");
    if (files >= 1) parts << counted(files, "file passage", "file passages");
    return QStringLiteral("Read: ") + (parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", ")));
}

} // namespace lumera::MarginAsk
