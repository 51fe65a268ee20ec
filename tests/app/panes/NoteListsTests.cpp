// The notes lists' parts: the words a note is listed with, its lines, the titled list and
// the note count.

#include "Model/Clock.h"
#include "Reading/ReadingPlan.h"
#include "panes/NoteLists.h"
#include "style/Labels.h"

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;
using Guide = MarginThread::Guide;

// Builds one message of a thread. The reader's own words go into the plain text field, while a
// reply is stored as a list of sentences, here a single one with nothing attached, so code that
// reads a message has to look in the field that fits its speaker.
MarginThread::Message said(MarginThread::Message::Who who, const QString& text) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = who;
    if (who == MarginThread::Message::Who::you)
        message.text = text;
    else
        message.sentences.push_back({text, {}});
    return message;
}

// Builds a note from the parts a test cares about. A part left empty is left out of the thread
// altogether rather than added as empty text, which is what the tests of missing questions,
// replies and quotes rely on.
MarginThread thread(Kind kind, std::optional<QString> asked, std::optional<QString> reply,
                    std::optional<QString> quote = std::nullopt, int first = 0) {
    MarginThread made;
    made.id = QUuid::createUuid();
    made.kind = kind;
    made.createdAt = systemNow();
    // The question goes in before the reply, so the messages stand in the order of the
    // conversation.
    if (asked)
        made.messages.push_back(said(MarginThread::Message::Who::you, *asked));
    if (reply)
        made.messages.push_back(said(MarginThread::Message::Who::claude, *reply));
    // A range is set only when there is a quote, so a note without one is tied to no words. The
    // range runs from first to first + 2 whatever the quote's length, since the tests look only at
    // where it begins.
    if (quote) {
        WordRange range;
        range.first = first;
        range.last = first + 2;
        range.quote = *quote;
        made.range = range;
    }
    return made;
}

// Collects the text of the labels at any depth below the view, in the order of the widget tree.
// The tests compare whole lists, so a label added, dropped or created in another order shows up.
QStringList texts(QWidget* view) {
    QStringList found;
    for (auto* label : view->findChildren<StyledLabel*>())
        found << label->text();
    return found;
}

TEST(NoteWords, TheGuideNamesANoteBeforeItsKind) {
    // The first three cases carry a guide, whose word wins over the kind: explain reads "Check"
    // with the check guide and "Explained" without one. The remaining cases go by the kind alone.
    const std::tuple<Kind, std::optional<Guide>, const char*> cases[] = {
        {Kind::ask, Guide::notSaid, "Not said"}, {Kind::read, Guide::key, "Key"},
        {Kind::explain, Guide::check, "Check"},  {Kind::explain, std::nullopt, "Explained"},
        {Kind::ask, std::nullopt, "Asked"},      {Kind::draw, std::nullopt, "Figure"},
        {Kind::read, std::nullopt, "Claude noted"}, {Kind::chat, std::nullopt, "Chat"},
        {Kind::change, std::nullopt, "Change"},
    };
    for (const auto& [kind, guide, label] : cases) {
        MarginThread note = thread(kind, std::nullopt, QStringLiteral("A reply."));
        note.guide = guide;
        EXPECT_EQ(NoteWords::kind(note), label) << label;
    }
}

TEST(NoteWords, TheSpokenLabelJoinsThePartsThereAre) {
    // The order is kind, question, reply and then the quote after "On: ". The second note has
    // neither question nor quote, and its label closes up without leaving empty commas.
    EXPECT_EQ(NoteWords::label(thread(Kind::ask, QStringLiteral("Why the tide?"), QStringLiteral("The moon."),
                                      QStringLiteral("the tide turns"))),
              "Asked, Why the tide?, The moon., On: the tide turns");
    EXPECT_EQ(NoteWords::label(thread(Kind::read, std::nullopt, QStringLiteral("Worth noting."))),
              "Claude noted, Worth noting.");
}

TEST(NoteWords, APlaceIsTheSectionOfTheNotesFirstWord) {
    Document document;
    document.id = QUuid::createUuid();
    QStringList words;
    // Two paragraphs of 700 words each give the plan enough text to make more than one section,
    // without any headings to divide it.
    for (int i = 0; i < 700; ++i)
        words << QStringLiteral("word");
    for (const char* id : {"b1", "b2"})
        document.blocks.push_back(Block{QString::fromLatin1(id), Block::Kind::paragraph(),
                                        {lumera::Run{words.join(QLatin1Char(' ')) + QLatin1Char('.')}}, {}, {}, {}});
    const ReadingPlan plan(document, ReadingPlan::Options{600, 150, 900}, true);
    // An assertion rather than an expectation, because the next line reads the second section and
    // would run past the end if the plan had made only one.
    ASSERT_GE(plan.sections.size(), 2u);
    const int second = plan.sections[1].tokens.lower;
    // The note begins exactly on the second section's first token. A section's lower bound belongs
    // to that section, so the place is Section 2 and not Section 1.
    EXPECT_EQ(NoteWords::place(plan, thread(Kind::ask, QStringLiteral("Q"), std::nullopt, QStringLiteral("w"), second)),
              QStringLiteral("Section 2"));
    EXPECT_EQ(NoteWords::place(plan, thread(Kind::ask, QStringLiteral("Q"), std::nullopt, QStringLiteral("w"), 0)),
              QStringLiteral("Section 1"));
    EXPECT_EQ(NoteWords::place(plan, thread(Kind::ask, QStringLiteral("Q"), std::nullopt)), std::nullopt)
        << "a note on no words has no place";

    Document single;
    single.id = QUuid::createUuid();
    single.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(), {lumera::Run{QStringLiteral("One short text.")}}, {}, {}, {}});
    const ReadingPlan one(single, ReadingPlan::Options{600, 150, 900}, true);
    EXPECT_EQ(NoteWords::place(one, thread(Kind::ask, QStringLiteral("Q"), std::nullopt, QStringLiteral("w"), 0)),
              std::nullopt)
        << "a single section names no section";
}

TEST(NoteLines, TheNoteIsTheReplyOrElseTheQuestion) {
    struct Case {
        std::optional<QString> asked, reply, quote;
        QStringList shown;
    };
    // The last column lists the labels in reading order. With both a question and a reply all the
    // parts appear; with one of them missing its line is absent, not blank.
    const Case cases[] = {
        {QStringLiteral("Why?"), QStringLiteral("Because."), QStringLiteral("the words"),
         {"Asked", "Why?", "Because.", "On: the words"}},
        {std::nullopt, QStringLiteral("Because."), std::nullopt, {"Asked", "Because."}},
        {QStringLiteral("Why?"), std::nullopt, std::nullopt, {"Asked", "Why?"}},
    };
    for (const auto& c : cases) {
        NoteLines lines(thread(Kind::ask, c.asked, c.reply, c.quote), std::nullopt);
        EXPECT_EQ(texts(&lines), c.shown) << c.shown.join(" | ").toStdString();
        // The label holding the note itself is found by its object name, so renaming it in the
        // view breaks this lookup. It is asserted before use because findChild gives null when
        // nothing matches.
        auto* note = lines.findChild<StyledLabel*>(QStringLiteral("noteText"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), c.reply ? *c.reply : *c.asked) << "the note itself";
    }
    // A place is shown after the kind with a dot between them. The notes above were given no
    // place, and neither the dot nor an empty label appeared.
    NoteLines placed(thread(Kind::explain, std::nullopt, QStringLiteral("It means this.")), QStringLiteral("Section 4"));
    EXPECT_EQ(texts(&placed), (QStringList{"Explained", "·", "Section 4", "It means this."}));
}

TEST(DocumentNotes, RowsShowTheirPlaceOrTheirDateAndOpenTheirOwnNote) {
    std::vector<MarginThread> threads{thread(Kind::ask, QStringLiteral("First?"), QStringLiteral("One.")),
                                      thread(Kind::read, std::nullopt, QStringLiteral("Two."))};
    // The second note is dated 2019 while the list is told that now is in 2024. Passing now in
    // keeps the expected text the same in whatever year the test runs.
    threads[1].createdAt = Date::fromUnixSeconds(QDateTime(QDate(2019, 7, 3), QTime(9, 0)).toSecsSinceEpoch());
    std::vector<QUuid> opened;
    // The place callback compares with threads[0] through a reference to the vector, so it may run
    // only until threads is cleared below. The callback for opening uses nothing but the note it
    // is handed.
    DocumentNotes list(
        threads,
        [&](const MarginThread& note) -> std::optional<QString> {
            if (note.id == threads[0].id)
                return QStringLiteral("Section 2");
            return std::nullopt;
        },
        [&](const MarginThread& note) { opened.push_back(note.id); },
        Date::fromUnixSeconds(QDateTime(QDate(2024, 3, 1), QTime(9, 0)).toSecsSinceEpoch()));
    list.resize(500, 400);
    const QStringList shown = texts(&list);
    EXPECT_EQ(shown.front(), "Notes · 2");
    EXPECT_TRUE(shown.contains("Section 2"));
    EXPECT_TRUE(shown.filter(QRegularExpression("2019")).size() == 1)
        << "a note without a place is dated, with the year when it is not the year of now: "
        << shown.join(" | ").toStdString();
    // Checked before the rows are indexed, here and in the clicks further down.
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[1]->accessibleName(), "Claude noted, Two.");
    EXPECT_EQ(list.rows()[1]->accessibleDescription(), "Opens it on its page");
    threads.clear(); // the list keeps its own
    // The rows are clicked after the source vector has been emptied, so the names and ids have to
    // come from the list's own notes. Each click should report a different note.
    QTest::mouseClick(list.rows()[1], Qt::LeftButton);
    QTest::mouseClick(list.rows()[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]);
    EXPECT_EQ(list.rows()[0]->accessibleName(), "Asked, First?, One.");
}

TEST(NoteCount, ShowsNothingBelowOneAndNamesTheNotes) {
    // Zero and a negative count both hide the widget. One takes the singular, and 1200 is spoken
    // without a thousands separator.
    const std::tuple<int, bool, const char*> cases[] = {
        {-2, false, ""}, {0, false, ""}, {1, true, "1 note"}, {2, true, "2 notes"}, {1200, true, "1200 notes"}};
    for (const auto& [count, shows, label] : cases) {
        QWidget holder;
        auto* counted = new NoteCount(count, &holder);
        // A child widget counts as visible only once its parent is shown, so without this line the
        // visible cases would fail as well. The holder owns the count and deletes it at the end of
        // each round.
        holder.show();
        EXPECT_EQ(counted->isVisible(), shows) << count;
        if (shows) {
            EXPECT_EQ(counted->accessibleName(), label);
            EXPECT_GT(counted->sizeHint().width(), 0);
        }
    }
}

} // namespace
} // namespace lumera::testing
