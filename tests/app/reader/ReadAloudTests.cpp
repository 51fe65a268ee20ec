/*
 * Drives reading aloud through a real ReaderSession, mostly with a voice that the test controls.
 * The session hands the voice a list of sentences; the test then reports words and ends through
 * the voice's callbacks and checks the spoken mark, the position, the section records and the next
 * list. Later tests put a margin page over the session's layout to check which sentence is in
 * focus, the spoken one coming before the guide's line. The last test swaps in the system voice to
 * check that its reports land on the plan's words.
 */
#include "ReaderTestSupport.h"

#include "aids/ReadAloudAid.h"
#include "reader/GuideState.h"
#include "reader/ReadAloud.h"
#include "Speech/SystemVoice.h"

namespace lumera::testing {
namespace {

// A voice that says nothing by itself: the test tells it which word it reached and when it
// is done. Like the system voice, nothing to say ends at once.
class ScriptedVoice : public SpeechEngine {
public:
    std::vector<std::vector<QString>> spoken; // every list handed to speak()
    int stops = 0;
    bool speaking = false;
    int depth = 0;    // calls of speak() now under way
    int deepest = 0;
    bool endsAtOnce = false; // every list ends before speak() returns

    void speak(const std::vector<QString>& texts) override {
        // An ordinary call raises depth to 1. A speak() made from inside onFinish would raise it
        // to 2, and deepest keeps that after both calls have returned.
        deepest = std::max(deepest, ++depth);
        stop();
        spoken.push_back(texts);
        speaking = true;
        if (texts.empty() || endsAtOnce) {
            // Cleared before the callback, so that the listener sees a voice already at rest and
            // anything it starts is not marked silent afterwards.
            speaking = false;
            if (onFinish)
                onFinish();
        }
        // Lowered only after onFinish has returned; lowering it earlier would hide a nested call
        // from deepest.
        --depth;
    }
    // Stopping does not call onFinish. The session takes that call as the end of the section and
    // moves on, which a mere interruption must not cause.
    void stop() override {
        ++stops;
        speaking = false;
    }
    // The index counts within the list last handed to speak(), not within the document; the two
    // agree when reading began at sentence 0.
    void reach(int index, TextRange range) {
        if (onWord)
            onWord(index, range);
    }
    void finish() {
        speaking = false;
        if (onFinish)
            onFinish();
    }
};

class ReadAloudTest : public OnPageTest {
protected:
    // Not owned: useVoice() takes the voice over, and this pointer is kept to script it. It
    // follows the latest withVoice() call and must not be used once that voice is gone.
    ScriptedVoice* voice = nullptr;

    std::unique_ptr<ReaderSession> withVoice(std::unique_ptr<ReaderSession> session) {
        auto scripted = std::make_unique<ScriptedVoice>();
        voice = scripted.get();
        session->readAloud().useVoice(std::move(scripted));
        return session;
    }
    // Hides the base fixture's onPage(), so a session made through this name already has the
    // scripted voice before anything is toggled.
    std::unique_ptr<ReaderSession> onPage(int section = 0) { return withVoice(OnPageTest::onPage(section)); }
    static QString sentenceText(const ReaderSession& session, int index) {
        return session.plan().text(session.plan().sentences[std::size_t(index)]);
    }
    // Both ends are included, unlike the token ranges, whose upper end is excluded.
    std::vector<QString> sentenceTexts(const ReaderSession& session, int first, int last) {
        std::vector<QString> texts;
        for (int i = first; i <= last; ++i)
            texts.push_back(sentenceText(session, i));
        return texts;
    }
};

TEST(SpeechUnitTest, AKeyNamesASentenceOnlyAsSAndADecimalNumber) {
    // A sign is accepted, so "s-1" parses to -1 although no such sentence exists; callers must
    // still check the range. The long number does not fit an int and gives nothing rather than a
    // wrapped value.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"s0", 0}, {"s12", 12}, {"s+3", 3}, {"s-1", -1}, {"s", std::nullopt}, {"", std::nullopt},
        {"t3", std::nullopt}, {"S3", std::nullopt}, {"s1a", std::nullopt}, {"s 1", std::nullopt},
        {"s+", std::nullopt}, {"s99999999999", std::nullopt},
    };
    for (const auto& [key, sentence] : cases)
        EXPECT_EQ(SpeechUnit::sentence(QString::fromLatin1(key)), sentence) << key;
}

TEST_F(ReadAloudTest, SpeakingStartsAtTheFirstWordOfTheSentenceAtThePosition) {
    auto session = onPage(0);
    const auto& section = session->plan().sections[0];
    const int sentence = 3;
    const auto& tokens = session->plan().sentences[sentence].tokens;
    session->go(tokens.lower + 4); // the middle of the sentence
    session->readAloud().toggle();
    ASSERT_TRUE(session->readAloud().readingAloud());
    ASSERT_EQ(voice->spoken.size(), 1u);
    // The upper end is one past the section's last token, hence the step back before asking for
    // its sentence.
    const int last = *session->plan().sentenceOf(section.tokens.upper - 1);
    EXPECT_EQ(voice->spoken.back(), sentenceTexts(*session, sentence, last)) << "to the section's end";
    // Handing over the text marks nothing; the mark waits for the voice's first word report.
    EXPECT_FALSE(session->readAloud().spoken());
}

TEST_F(ReadAloudTest, UnitsAreTheSentencesOfTheWordsInARangeOnceEach) {
    auto session = withVoice(open(doc.id));
    const auto& plan = session->plan();
    const auto& second = plan.sentences[1].tokens;
    // The range begins inside sentence 1 and takes in just the first token of sentence 3. Touching
    // a sentence is enough to get it whole, so the result is s1, s2 and s3.
    const auto units = session->readAloud().speechUnits(second.lower + 2, plan.sentences[3].tokens.lower + 1);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0], (SpeechUnit{"s1", plan.text(plan.sentences[1])}));
    EXPECT_EQ(units[2].key, "s3");
    EXPECT_TRUE(session->readAloud().speechUnits(5, 5).empty());
    // The end is excluded, so a range that stops at 0 holds no token, however far below zero it
    // starts.
    EXPECT_TRUE(session->readAloud().speechUnits(-10, 0).empty());
}

TEST_F(ReadAloudTest, OffThePageReadAloudIsOnButSilent) {
    auto session = withVoice(open(doc.id));
    session->setPaneSize({800, 600});
    session->toggleStyle(); // speed reading
    session->readAloud().toggle();
    EXPECT_TRUE(session->readAloud().readingAloud());
    EXPECT_TRUE(voice->spoken.empty());
    session->toggleStyle();
    session->goToSection(1);
    // One list covers both steps above: returning to the page and jumping must not each start the
    // voice.
    ASSERT_EQ(voice->spoken.size(), 1u) << "the next jump on the page speaks";
    EXPECT_EQ(voice->spoken.back().front(),
              sentenceText(*session, *session->plan().sentenceOf(session->position())));
}

TEST_F(ReadAloudTest, TheSpokenWordIsMarkedAndKeptOnScreen) {
    auto session = onPage(0);
    session->readAloud().toggle();
    const auto& plan = session->plan();
    // The voice is far down the section: its sentence must come into view.
    const int far = 40;
    ASSERT_TRUE(session->readAloud().speechUnits(0, plan.sections[0].tokens.upper).size() > std::size_t(far));
    const QString text = plan.text(plan.sentences[far]);
    // Starts just after the first space, at the sentence's second word, which is why the token
    // expected below is the sentence's lower bound plus one.
    const TextRange second{text.indexOf(QLatin1Char(' ')) + 1, 7};
    voice->reach(far, second);
    ASSERT_TRUE(session->readAloud().spoken());
    EXPECT_EQ(*session->readAloud().spoken(), (SpokenWord{"s40", second}));
    const auto token = session->readAloud().token("s40", second);
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, plan.sentences[far].tokens.lower + 1);
    // Lets the clock run before the scroll offset is read, so the check sees where the view ends
    // up and not where it set out.
    time->advance(1);
    // The token's rectangle is in page coordinates, so it is compared with the offset and the
    // offset plus the viewport height, not with 0 and the height.
    const auto rect = session->layout()->rect(*token);
    EXPECT_GE(rect->top(), session->scroll().offset());
    EXPECT_LE(rect->bottom(), session->scroll().offset() + session->scroll().extent().viewport);

    voice->reach(9999, second);
    EXPECT_EQ(session->readAloud().spoken()->key, "s40") << "an index outside the units is ignored";
}

TEST_F(ReadAloudTest, ASpokenRangeFindsTheWordThatCoversOrFollowsIt) {
    auto session = withVoice(open(
        stored(document({paragraph("b1", "The cat saw the other cat, then the cat left.")})).document.id));
    const auto& plan = session->plan();
    ASSERT_EQ(plan.sentences.size(), 1u);
    const QString text = plan.text(plan.sentences[0]);
    const auto at = [&](int n, const char* word) { // the n-th occurrence
        // Counts from zero: at(0, "cat") is 4 and at(1, "cat") is 22. Starting at -1 makes the
        // first search begin at character 0, and each later one begins just past the previous hit.
        qsizetype from = -1;
        for (int i = 0; i <= n; ++i)
            from = text.indexOf(QLatin1String(word), from + 1);
        return from;
    };
    const auto tokenText = [&](std::optional<int> token) {
        return token ? plan.text(plan.tokens[std::size_t(*token)]).toString() : QStringLiteral("<none>");
    };
    struct Case {
        TextRange range;
        int token;
    };
    const Case cases[] = {
        {{at(0, "cat"), 3}, 1},
        {{at(1, "cat"), 3}, 5}, // the same word again: the search goes on after the first
        {{at(2, "cat"), 3}, 8},
        {{at(1, "cat") - 1, 1}, 5}, // a space before a word: the word after it
        {{at(0, "The") + 1, 1}, 0}, // inside a word
    };
    for (const Case& c : cases)
        EXPECT_EQ(session->readAloud().token("s0", c.range), c.token)
            << c.range.location << " gave " << tokenText(session->readAloud().token("s0", c.range)).toStdString();
    EXPECT_FALSE(session->readAloud().token("s0", {text.size() + 5, 2})) << "past the sentence";
    // Two kinds of bad key: "s1" and "s-1" parse but name no sentence of this one-sentence
    // document, while "x0" and "s" do not parse at all.
    for (const char* key : {"s1", "s-1", "x0", "s"})
        EXPECT_FALSE(session->readAloud().token(QString::fromLatin1(key), {0, 3})) << key;
}

TEST_F(ReadAloudTest, TheEndOfTheSectionMovesOnAndSpeaksTheNext) {
    auto session = onPage(0);
    session->readAloud().toggle();
    const auto first = session->plan().sections[0];
    voice->reach(0, {0, 5});
    // The end of the list finishes section 0: its read is recorded as passed, the position moves
    // to section 1 and a second list is handed over, all before this call returns.
    voice->finish();
    // The mark may be gone or may already be on a new sentence, but it must not stay on the
    // finished section's.
    EXPECT_FALSE(session->readAloud().spoken() && session->readAloud().spoken()->key == "s0");
    EXPECT_EQ(session->sectionAtPosition()->index, 1);
    const auto read = record(store->sectionReads(doc.id), first.tokens);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->passedAt);
    ASSERT_EQ(voice->spoken.size(), 2u);
    const int sentence = *session->plan().sentenceOf(session->plan().sections[1].tokens.lower);
    EXPECT_EQ(voice->spoken.back().front(), sentenceText(*session, sentence));

    // With the last section there is nothing to move on to, so the page closes and the voice
    // rests, while the reader's choice to read aloud stays on.
    session->goToSection(2);
    voice->finish();
    EXPECT_NE(session->screen(), ReaderSession::Screen::page) << "the document is over";
    EXPECT_TRUE(session->readAloud().readingAloud());
    EXPECT_FALSE(voice->speaking) << "no page, no voice";
}

TEST_F(ReadAloudTest, ASectionWithoutSentencesIsPassedAtOnce) {
    Document cards = document({codeBlock("b1", "int x = 1;\nint y = 2;"), codeBlock("b2", "return x + y;")});
    auto session = withVoice(open(stored(cards).document.id));
    session->setPaneSize({800, 600});
    session->goToSection(0);
    // Both code blocks share one section, so passing it once is enough to end the document.
    ASSERT_EQ(session->plan().sections.size(), 1u);
    ASSERT_TRUE(session->readAloud().speechUnits(0, session->plan().sections[0].tokens.upper).empty());
    const auto only = session->plan().sections[0];
    session->readAloud().toggle();
    // The empty list is still handed to the voice. Its immediate end, raised inside speak(), is
    // what finishes the section, so skipping the call would leave the reading stuck here.
    ASSERT_EQ(voice->spoken.size(), 1u);
    EXPECT_TRUE(voice->spoken[0].empty());
    EXPECT_EQ(session->phase(), ReaderSession::Phase::finished) << "the section was finished at once";
    const auto read = record(store->sectionReads(cards.id), only.tokens);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->passedAt);
    EXPECT_TRUE(session->readAloud().readingAloud());
}

// A voice that has nothing to say ends before speak() returns, and the session moves on to
// the next section from inside that end. A run of such sections is taken in turn, never from
// inside the last one's end. (The plan never makes many sections without sentences in a row,
// so a voice that ends every list at once stands in for them.)
TEST_F(ReadAloudTest, ARunOfSectionsEndingAtOnceIsPassedWithoutNesting) {
    const int count = 40;
    Document made = blocksOf(count, 160);
    // Planned before the document is stored, so that it opens with one section per block; the
    // count is asserted below because the whole test rests on it.
    made.sectionPlan = plannedSections(made);
    auto session = withVoice(open(stored(made).document.id));
    voice->endsAtOnce = true;
    session->setPaneSize({800, 600});
    session->goToSection(0);
    ASSERT_EQ(int(session->plan().sections.size()), count);
    session->readAloud().toggle();
    // If each end started the next section directly, the calls would stack up and 40 sections
    // would reach a depth of 40. A depth of 1 shows that each speak() returned before the next
    // began.
    EXPECT_EQ(voice->deepest, 1) << "no speak() inside another";
    EXPECT_EQ(int(voice->spoken.size()), count);
    EXPECT_EQ(session->phase(), ReaderSession::Phase::finished);
    // The phase alone could hide skipped sections, so each one's own record is looked up by its
    // token range.
    for (int i = 0; i < count; ++i) {
        const auto read = record(store->sectionReads(made.id), session->plan().sections[std::size_t(i)].tokens);
        ASSERT_TRUE(read) << i;
        EXPECT_TRUE(read->passedAt) << i;
    }
    EXPECT_TRUE(session->readAloud().readingAloud());
}

TEST_F(ReadAloudTest, ScrollingTheSpokenSentenceAwayRestartsFromTheNewPlace) {
    auto session = onPage(0);
    session->readAloud().toggle();
    voice->reach(0, {0, 5});
    ASSERT_EQ(session->readAloud().spokenTokenOnPage(), session->plan().sentences[0].tokens.lower);
    EXPECT_EQ(voice->spoken.size(), 1u);
    session->dragScroll(400);
    time->advance(0.2); // the settle
    const int position = session->position();
    // The drag must leave sentence 0 behind; if that sentence were still at the position, the
    // restart below would prove nothing.
    ASSERT_GT(position, session->plan().sentences[0].tokens.upper);
    ASSERT_EQ(voice->spoken.size(), 2u);
    EXPECT_EQ(voice->spoken.back().front(),
              sentenceText(*session, *session->plan().sentenceOf(session->position())));
    // The old mark belongs to the list that was dropped, and the new list has had no word reported
    // yet.
    EXPECT_FALSE(session->readAloud().spoken());
    EXPECT_FALSE(session->readAloud().spokenTokenOnPage()) << "nothing spoken yet";
}

TEST_F(ReadAloudTest, TheGuideAndReadAloudExcludeEachOther) {
    auto session = onPage(0);
    GuideState& guide = session->guide();
    guide.setPace(GuideState::Pace::timed);
    ASSERT_TRUE(guide.playing());
    session->readAloud().toggle();
    EXPECT_FALSE(guide.playing());
    // Reading aloud pauses the guide without clearing its pace, so start() below can run it again
    // with no new choice.
    EXPECT_EQ(guide.pace(), GuideState::Pace::timed) << "the pace stays";
    EXPECT_TRUE(voice->speaking);

    // The other direction is stricter: starting the guide switches reading aloud off altogether,
    // mark included, and does not just silence it.
    guide.start();
    EXPECT_TRUE(guide.playing());
    EXPECT_FALSE(session->readAloud().readingAloud());
    EXPECT_FALSE(voice->speaking);
    EXPECT_FALSE(session->readAloud().spoken());
}

TEST_F(ReadAloudTest, SwitchingOffStyleChangesAndClosingSilenceTheVoice) {
    auto session = onPage(0);
    session->readAloud().toggle();
    voice->reach(0, {0, 5});
    session->readAloud().toggle();
    EXPECT_FALSE(session->readAloud().readingAloud());
    EXPECT_FALSE(voice->speaking);
    EXPECT_FALSE(session->readAloud().spoken());

    // Two kinds of silence: the toggle above switched reading aloud off, while leaving the page
    // style keeps it on and only stops the voice, so a later jump on the page speaks again.
    session->readAloud().toggle();
    session->toggleStyle();
    EXPECT_FALSE(voice->speaking);
    EXPECT_TRUE(session->readAloud().readingAloud()) << "on, but silent";
    session->toggleStyle();
    session->goToSection(1);
    ASSERT_TRUE(voice->speaking);
    session->close();
    EXPECT_FALSE(voice->speaking);
}

TEST_F(ReadAloudTest, TheAidsSwitchSetsReadAloudAndIgnoresWhatAlreadyHolds) {
    auto session = onPage(0);
    // Asking for what already holds must do nothing. A plain toggle would start the voice here,
    // and would switch it off again at the second set(true) below.
    ReadAloudAid::set(*session, false);
    EXPECT_FALSE(session->readAloud().readingAloud());
    EXPECT_TRUE(voice->spoken.empty());
    ReadAloudAid::set(*session, true);
    ReadAloudAid::set(*session, true);
    EXPECT_TRUE(session->readAloud().readingAloud());
    EXPECT_EQ(voice->spoken.size(), 1u) << "on once";
    ReadAloudAid::set(*session, false);
    EXPECT_FALSE(session->readAloud().readingAloud());
    EXPECT_FALSE(voice->speaking);
}

TEST_F(ReadAloudTest, TogglingAlwaysTellsAndTheWordIsToldOnlyWhenItChanges) {
    auto session = onPage(0);
    std::vector<ReadAloud::Field> told;
    QObject::connect(&session->readAloud(), &ReadAloud::changed, [&](ReadAloud::Field field) { told.push_back(field); });
    session->readAloud().toggle();
    voice->reach(0, {0, 5});
    voice->reach(0, {0, 5});
    voice->reach(0, {6, 7});
    using F = ReadAloud::Field;
    // Three word reports give two notices: the repeated {0, 5} is dropped and {6, 7} is told. The
    // toggle's own notice comes first.
    EXPECT_EQ(told, (std::vector<F>{F::readingAloud, F::spoken, F::spoken}));
}

TEST_F(ReadAloudTest, AVoiceReportAfterTheSessionIsGoneDoesNothing) {
    auto session = onPage(0);
    session->readAloud().toggle();
    // Copied out first because the session owns the voice, so the voice pointer cannot be used
    // after kill(). The copies stand for a report still on its way when the session goes.
    SpeechEngine::WordAction word = voice->onWord;
    SpeechEngine::FinishAction finish = voice->onFinish;
    kill(session);
    word(0, {0, 5});
    finish();
}

} // namespace
} // namespace lumera::testing

namespace lumera::testing {
namespace {

// The sentence of the line's first word in a sentence, read from the layout in page points.
std::optional<int> sentenceOfLine(const SectionLayout& layout, int line) {
    // Words outside a sentence are passed over, so a line that opens with one still names the
    // sentence that follows. A line with no sentence at all gives nothing.
    for (const SectionLayout::Word& word : layout.lines[std::size_t(line)].words)
        if (word.sentence)
            return word.sentence;
    return std::nullopt;
}

// The margin's page over the session's own layout: a view rectangle's middle plus the scroll
// offset finds the line, whose first word in a sentence names it.
class LayoutPage : public MarginPage {
public:
    explicit LayoutPage(ReaderSession& session) : session(&session) {}
    // A plain pointer, since the session is given this page as a shared pointer and owning it back
    // would form a cycle. The session must outlive any call.
    ReaderSession* session;
    double offset() const override { return session->scroll().offset(); }
    std::optional<int> sentence(const QRectF& near) const override {
        // Turns a view position into a page position: a middle at 80 with the page scrolled by 500
        // looks for the line at 580.
        const double y = near.center().y() + offset();
        const SectionLayout& layout = *session->layout();
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const auto& rect = layout.lines[i].rect;
            // The lower edge is excluded, so a point where two lines meet belongs to the second
            // one alone; a point in a gap between lines matches none.
            if (y >= rect.y && y < rect.y + rect.height)
                return sentenceOfLine(layout, int(i));
        }
        return std::nullopt;
    }
};

TEST_F(ReadAloudTest, TheGuideLineNamesItsSentenceWhereverThePageIsScrolled) {
    auto session = onPage(0);
    session->setMarginPage(std::make_shared<LayoutPage>(*session));
    GuideState& guide = session->guide();
    guide.setPace(GuideState::Pace::steps);
    const SectionLayout& layout = *session->layout();
    const double lineHeight = layout.lines[0].rect.height;
    for (const int line : {0, 9, 25, int(layout.lines.size()) - 1}) {
        session->scroll().move(layout.lines[std::size_t(line)].rect.y - 3 * lineHeight, std::nullopt);
        // The guide is moved by token, not by line number, so the line it settled on is asserted
        // before the focus is compared.
        guide.moveLine(layout.lines[std::size_t(line)].words.front().token);
        ASSERT_EQ(guide.line(), line);
        if (line > 0) {
            ASSERT_GT(session->scroll().offset(), 2 * lineHeight) << "the offset must matter";
        }
        EXPECT_EQ(session->sentenceInFocus(), sentenceOfLine(layout, line)) << line;
    }
}

TEST_F(ReadAloudTest, TheSpokenSentenceComesBeforeTheGuideLine) {
    auto session = onPage(0);
    session->setMarginPage(std::make_shared<LayoutPage>(*session));
    session->guide().setPace(GuideState::Pace::steps);
    ASSERT_EQ(session->sentenceInFocus(), 0);
    session->readAloud().toggle();
    const QString text = sentenceText(*session, 40);
    voice->reach(40, {0, int(text.indexOf(QLatin1Char(' ')))});
    EXPECT_EQ(session->sentenceInFocus(), 40);
    session->readAloud().toggle();
    ASSERT_FALSE(session->readAloud().spoken());
    // With the mark gone the focus falls back to the guide. Its current line is asked for afresh,
    // as nothing here promises that it is still the first.
    EXPECT_EQ(session->sentenceInFocus(), sentenceOfLine(*session->layout(), session->guide().line()));
}

TEST_F(ReadAloudTest, WithoutTheGuideOrTheMarginsPageNoSentenceIsInFocus) {
    {
        auto session = onPage(0);
        session->setMarginPage(std::make_shared<LayoutPage>(*session));
        EXPECT_FALSE(session->guide().pace());
        EXPECT_EQ(session->sentenceInFocus(), std::nullopt) << "the guide is off";
        session->guide().setPace(GuideState::Pace::steps);
        session->setMarginPage(nullptr);
        EXPECT_EQ(session->sentenceInFocus(), std::nullopt) << "no margin page to ask";
    }
    // A guide first made by the question takes its pace from the stored reading aid.
    settingsFile->setValue(ReaderSettings::readingAidKey, "guide");
    auto session = open(doc.id);
    session->setMarginPage(std::make_shared<LayoutPage>(*session));
    // Asking makes the guide, but without a pane size there is no layout. The answer must come
    // before the margin page is asked, since LayoutPage reads the layout without testing it.
    EXPECT_EQ(session->sentenceInFocus(), std::nullopt) << "nothing laid out, no line";
    session->setPaneSize({800, 600});
    session->goToSection(1);
    const auto& plan = session->plan();
    const int first = plan.sentenceOf(plan.sections[1].tokens.lower).value();
    EXPECT_EQ(session->sentenceInFocus(), first);
}

// The real voice, heard by nobody: every word it reports lands on the plan's word, in order,
// and the end of the document ends the reading.
TEST_F(ReadAloudTest, TheSystemVoiceWalksTheWordsOfTheSection) {
    // "rose" and "it" occur in both sentences, so a word placed by its text alone, without its
    // sentence and range, could land on the wrong token.
    const Document short_ = document({paragraph("b1", "The river rose. It rose again, and the town watched it rise.")});
    auto session = open(stored(short_).document.id);
    session->setPaneSize({800, 600});
    session->goToSection(0);
    session->readAloud().useVoice(std::make_unique<SystemVoice>(SystemVoice::ChosenVoice(), SoundOut::instant()));
    std::vector<int> tokens;
    const ReadAloud& aloud = session->readAloud();
    QObject::connect(&aloud, &ReadAloud::changed, [&](ReadAloud::Field field) {
        // The same notice is sent when the mark is cleared, so spoken() has to be tested before
        // its key and range are read.
        if (field == ReadAloud::Field::spoken && aloud.spoken())
            if (const auto token = aloud.token(aloud.spoken()->key, aloud.spoken()->range))
                tokens.push_back(*token);
    });
    session->readAloud().toggle();
    // Synthesis under the sanitizers on a busy machine takes its time.
    ASSERT_TRUE(waitFor([&] { return session->phase() == ReaderSession::Phase::finished; }, 30000));
    std::vector<int> words;
    for (const auto& token : session->plan().tokens)
        if (token.isWord())
            words.push_back(session->plan().indexOf(token));
    // Compares the whole sequence: a word skipped, told twice or out of order makes the lists
    // differ.
    EXPECT_EQ(tokens, words);
    EXPECT_TRUE(session->readAloud().readingAloud());
    EXPECT_FALSE(session->readAloud().spoken());
}

} // namespace
} // namespace lumera::testing
