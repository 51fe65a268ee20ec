/*
 * Keeps the state of one open document, its place, phase, style and plan, and carries out the
 * reader's moves. The helpers for speed reading, the voice, timing, key ideas, highlights, edits
 * and the source pane reach that state through the small host adapters below. A jump runs through
 * go(), which sets the place, brings the layout along and ends in didJump(), where timing, the
 * pane and the voice catch up. save() copies the place into item_ and hands it to onSave_. A new
 * section plan may wait in a held state while the page is laid out, until a move or a style change
 * lets it in.
 */
#include "reader/ReaderSession.h"

#include "reader/GuideState.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderMarking.h"
#include "reader/PlansAhead.h"
#include "reader/SectionSizes.h"

#include "Reading/Pacing.h"
#include "Speech/SystemVoice.h"

#include <QtConcurrentRun>
#include <QFutureWatcher>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// The plan made as the document was read, when there is one for it, else one built now.
std::shared_ptr<const ReadingPlan> planOf(const Document& document) {
    if (auto ready = plansAhead().take(document)) return ready;
    return std::make_shared<const ReadingPlan>(document, sectionSizes, true);
}

std::optional<BookOutline> outlineOf(const ReadingPlan& plan) {
    return BookOutline::of(plan);
}

// Where a stored entry opens: a finished document saved on its last token starts over,
// and a place past the end of the plan reads from the start.
int openingPosition(const LibraryEntry& entry, int tokens) {
    // With 100 tokens, a finished entry saved at 99 opens at 0 and one saved at 40 opens at 40. An
    // unfinished entry saved at 99 opens at 99, and one saved at 100 opens at 0.
    const int saved = entry.position;
    if (saved < 0)
        return 0;
    if (entry.finishedAt)
        return saved < tokens - 1 ? saved : 0;
    return saved < tokens ? saved : 0;
}

} // namespace

// Like the other hosts here, a nested class, so it may read the session's private fields. It keeps
// a plain reference and must not outlive the session, which owns it.
class ReaderSession::SpeedHost final : public SpeedReadingHost {
public:
    explicit SpeedHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    const std::vector<double>& factors() override {
        if (session_.factors_ && session_.factors_->size() != session_.plan_->tokens.size())
            session_.factors_.reset(); // made for another plan
        return session_.factors();
    }
    int position() const override { return session_.position_; }
    void setPosition(int token) override { session_.setPosition(token); }
    ReadingPhase phase() const override { return session_.phase_; }
    void setPhase(ReadingPhase phase) override { session_.setPhase(phase); }
    bool onSpeedScreen() const override { return session_.style_ == Style::speed; }
    void finishSection(const ReadingPlan::Section& section) override { session_.finishSection(section); }
    void continueReading() override { session_.continueReading(); }
    void addActive(double seconds, int words) override {
        session_.readingTime_->addActive(seconds, words);
    }
    void save() override { session_.save(); }

private:
    ReaderSession& session_;
};

class ReaderSession::AloudHost final : public ReadAloudHost {
public:
    explicit AloudHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    int position() const override { return session_.position_; }
    bool onPage() const override { return session_.screen() == Screen::page; }
    std::optional<TokenRange> shownTokens() const override { return session_.shownTokens_; }
    void showToken(int token) override {
        if (!session_.layout_)
            return;
        if (const auto rect = session_.layout_->rect(token))
            session_.scrollToShow(rect->toRectF());
    }
    void finishSection(const ReadingPlan::Section& section) override { session_.finishSection(section); }
    void stopGuide() override { session_.guide().stop(); }

private:
    ReaderSession& session_;
};

class ReaderSession::TimeHost final : public ReadingTimeHost {
public:
    explicit TimeHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    int position() const override { return session_.position_; }
    bool onReadingScreen() const override {
        const Screen shown = session_.screen();
        return shown == Screen::page || shown == Screen::speed;
    }
    bool speedStyle() const override { return session_.style_ == Style::speed; }
    bool playing() const override { return session_.speed_->playing(); }
    int wpm() const override { return session_.speed_->wpm(); }
    std::optional<Date> lastMoved() const override {
        // The time of the last scroll wins; the time of the last jump stands in while there has
        // been no scroll.
        return session_.scroll_.movedAt() ? session_.scroll_.movedAt() : session_.settledAt_;
    }
    std::optional<TokenRange> wordsOnPage() const override {
        return session_.screen() == Screen::page ? session_.shownTokens_ : std::nullopt;
    }
    const std::vector<double>& factors() override { return session_.factors(); }
    void keepPlace() override {
        // save() also stamps lastOpenedAt and runs onSave_, so it is skipped while the stored
        // place already matches.
        if (session_.item_.position != session_.position_)
            session_.save();
    }
    std::optional<LibrarySummary> summary() const override {
        if (!session_.host_)
            return std::nullopt;
        return session_.host_->summary(session_.item_.document.id);
    }

private:
    ReaderSession& session_;
};

class ReaderSession::IdeasHost final : public KeyIdeasHost {
public:
    explicit IdeasHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    const ReadingPlan* ideaPlan() const override {
        // While a new section plan is held back from the page, the ideas follow the coming plan.
        // Null means that its background build has not delivered yet.
        if (session_.planHeld_)
            return session_.heldPlan_ ? &*session_.heldPlan_ : nullptr;
        return session_.plan_.get();
    }
    int position() const override { return session_.position_; }
    bool onPage() const override { return session_.screen() == Screen::page; }
    std::optional<TokenRange> shownTokens() const override { return session_.shownTokens_; }
    std::optional<TokenRange> laidTokens() const override {
        return session_.layout_ ? std::optional<TokenRange>(session_.layout_->tokens) : std::nullopt;
    }
    void goTo(int token) override {
        session_.go(token);
        session_.save();
    }

private:
    ReaderSession& session_;
};

class ReaderSession::HighlightsHost final : public SessionHighlightsHost {
public:
    explicit HighlightsHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    const Document& document() const override { return session_.item_.document; }
    const std::optional<CitationIndex>& citations() const override { return session_.citations_; }
    int position() const override { return session_.position_; }
    ReadingPhase phase() const override { return session_.phase_; }
    bool onSpeedScreen() const override { return session_.style_ == Style::speed; }
    bool onPage() const override { return session_.screen() == Screen::page; }
    std::optional<int> selectedTakeaway() const override { return session_.selectedTakeaway_; }
    std::vector<Salience::Takeaway> currentTakeaways() const override { return session_.currentTakeaways(); }
    std::optional<Claim> claimInPane() const override {
        return session_.sourcePane_->claimInPane();
    }
    void toggleHighlights(const std::vector<Highlight>& made) override {
        if (session_.host_)
            session_.host_->toggleHighlights(made);
    }
    void captureNothing(const QString& message) override {
        if (session_.host_)
            session_.host_->captureNothing(message);
    }

private:
    ReaderSession& session_;
};

class ReaderSession::EditsHost final : public SessionEditsHost {
public:
    explicit EditsHost(ReaderSession& session) : session_(session) {}
    const LibraryEntry& item() const override { return session_.item_; }
    ReaderHost* owner() const override { return session_.host_; }
    void install(Document edited) override { session_.installEdit(std::move(edited)); }

private:
    ReaderSession& session_;
};

class ReaderSession::PaneHost final : public SourcePaneModelHost {
public:
    explicit PaneHost(ReaderSession& session) : session_(session) {}
    const ReadingPlan& plan() const override { return *session_.plan_; }
    const std::optional<CitationIndex>& citations() const override { return session_.citations_; }
    int position() const override { return session_.position_; }
    std::optional<TokenRange> shownTokens() const override { return session_.shownTokens_; }
    bool onOverview() const override { return session_.screen() == Screen::overview; }
    bool onReadingScreen() const override {
        const Screen shown = session_.screen();
        return shown == Screen::page || shown == Screen::speed;
    }
    void goTo(int token) override {
        session_.go(token);
        session_.save();
    }

private:
    ReaderSession& session_;
};

// Members are initialised in the order the class declares them, so plan_ has to come before item_,
// which moves `item` away, and each host before the helper that takes it.
ReaderSession::ReaderSession(LibraryEntry item, int wpm, std::shared_ptr<ReaderClock> clock,
                             ReaderSettings settings)
    : clock_(std::move(clock)), settings_(std::move(settings)),
      plan_(planOf(item.document)), item_(std::move(item)),
      scroll_([this] { return clock_->now(); }), timeHost_(std::make_unique<TimeHost>(*this)),
      readingTime_(std::make_unique<ReadingTime>(*timeHost_, ReadingPace::carrying(settings_.readingPace()))),
      paneHost_(std::make_unique<PaneHost>(*this)),
      sourcePane_(std::make_unique<SourcePaneModel>(*paneHost_)),
      speedHost_(std::make_unique<SpeedHost>(*this)),
      speed_(std::make_unique<SpeedReading>(*speedHost_, wpm, clock_, settings_)),
      aloudHost_(std::make_unique<AloudHost>(*this)),
      readAloud_(std::make_unique<ReadAloud>(*aloudHost_, [settings = settings_] {
          return std::make_unique<SystemVoice>([settings] { return settings.macVoice(); });
      })),
      ideasHost_(std::make_unique<IdeasHost>(*this)),
      keyIdeas_(std::make_unique<KeyIdeas>(*ideasHost_, clock_, settings_)),
      highlightsHost_(std::make_unique<HighlightsHost>(*this)),
      highlights_(std::make_unique<SessionHighlights>(*highlightsHost_, clock_)),
      editsHost_(std::make_unique<EditsHost>(*this)),
      edits_(std::make_unique<SessionEdits>(*editsHost_, clock_)) {
    // Copied now because the next save() overwrites lastOpenedAt. An entry still at its first
    // token gets no earlier reading time.
    if (item_.position > 0)
        lastReadAt_ = item_.lastOpenedAt;
    citations_ = CitationIndex::make(*plan_);
    outline_ = outlineOf(*plan_);
    // The style and the position are set directly here: setStyle() and setPosition() would run
    // their effects on a session that is only half set up.
    if (settings_.readingAid() == ReaderSettings::ReadingAid::speed)
        style_ = Style::speed;
    position_ = openingPosition(item_, int(plan_->tokens.size()));
    if (const auto salience = currentSalience())
        gistOnPages_ = salience->gist;
    marking().askForSummary();
}

// close() sets closed_ after its own save, so the rest runs only for a session dropped without it.
// onClose_ is not called here, but save() still calls onSave_, so that handler must cope with a
// session being destroyed.
ReaderSession::~ReaderSession() {
    // Dropped without close(): what the reader did must not be lost.
    if (closed_)
        return;
    const Date now = clock_->now();
    readingTime_->flushPendingRead(now);
    if (speed_->playing())
        speed_->stop();
    speed_->cancel();
    save();
}

// MARK: Fields

void ReaderSession::setPlanPending(bool pending) {
    assign(planPending_, pending, Field::planPending);
}

const std::vector<double>& ReaderSession::factors() {
    if (!factors_)
        factors_ = Pacing::normalizedFactors(*plan_);
    return *factors_;
}

// positionEffect() runs whether or not the token differs from the old one.
void ReaderSession::setPosition(int token) {
    assign(position_, token, Field::position);
    positionEffect();
}

// Made on first use, even when the caller only wants to stop it, and then owned by the session as
// its child.
GuideState& ReaderSession::guide() {
    if (!guide_) {
        guide_ = new GuideState(*this, clock_, settings_);
        guide_->setParent(this);
    }
    return *guide_;
}

// The spoken word comes before the guide's line. A spoken key that names no sentence of this plan
// falls through to the guide, which counts only while it has a pace and the margin has a page.
std::optional<int> ReaderSession::sentenceInFocus() {
    if (const auto& spoken = readAloud_->spoken())
        if (const std::optional<int> sentence = readAloud_->sentenceOfKey(spoken->key))
            return sentence;
    GuideState& line = guide();
    if (!line.pace() || !marginPage_)
        return std::nullopt;
    const std::optional<QRectF> rect = line.lineRect();
    if (!rect)
        return std::nullopt;
    // The guide's lines are in page coordinates; the margin's page takes view coordinates.
    const double offset = marginPage_->offset();
    // With an offset of 300, a line at 340 on the page lies at 40 in the view. An offset that is
    // not finite counts as 0.
    return marginPage_->sentence(rect->translated(0, -(std::isfinite(offset) ? offset : 0)));
}

void ReaderSession::stopEveryAid() {
    guide().stop();
    readAloud_->stop();
}

ReaderMarking& ReaderSession::marking() {
    if (!marking_)
        marking_ = new ReaderMarking(*this);
    return *marking_;
}

void ReaderSession::positionEffect() {
    // This runs on every change of place, so it asks only when the section differs from the one
    // last asked around. A place in no section asks nothing.
    const ReadingPlan::Section* section = plan_->section(position_);
    if (section && marking().markedAround() != section->index)
        marking().askForSummary();
}

void ReaderSession::toggleStyle() {
    if (phase_ != Phase::reading && phase_ != Phase::card && phase_ != Phase::finished)
        return;
    // The place goes back to the start of its sentence, so that the other style begins with a
    // whole one: at token 57 of a sentence that starts at 50, reading goes on from 50. A place
    // outside the plan stays as it is.
    if (const OptionalIndex holding = currentToken() ? plan_->sentenceOf(position_) : std::nullopt) {
        const auto& sentence = plan_->sentences[std::size_t(*holding)];
        setPosition(sentence.tokens.lower);
    }
    setStyle(style_ == Style::speed ? Style::dizera : Style::speed);
}

void ReaderSession::setStyle(Style style) {
    // Compared before assign() overwrites the field. styleEffect() must not run for an unchanged
    // style, since it pauses speed reading and stops the guide and the voice.
    const bool differs = style_ != style;
    assign(style_, style, Field::style);
    if (differs)
        styleEffect();
}

// The order of the checks is their priority: an ending phase hides either style, and the speed
// style hides both the previously and the overview screens. A document finished in speed style
// therefore shows Screen::finished.
ReaderSession::Screen ReaderSession::screen() const {
    if (phase_ == Phase::takeaways)
        return Screen::takeaways;
    if (phase_ == Phase::finished)
        return Screen::finished;
    if (style_ == Style::speed)
        return Screen::speed;
    if (showsPreviously_)
        return Screen::previously;
    if (showsOverview_)
        return Screen::overview;
    return Screen::page;
}

// The result points into plan_, so it must not be kept across replacePlan(). An empty plan gives
// null at every position.
const ReadingPlan::Token* ReaderSession::currentToken() const {
    if (position_ < 0 || position_ >= int(plan_->tokens.size()))
        return nullptr;
    return &plan_->tokens[std::size_t(position_)];
}

bool ReaderSession::overviewBarShows() const {
    return overviewEnabled_ && plan_->sections.size() > 1;
}

std::optional<QString> ReaderSession::gistForPage() const {
    // The gist goes on the pages only where the overview bar does not show: with the overview
    // turned off, or with fewer than two sections.
    if (overviewBarShows())
        return std::nullopt;
    return gistOnPages_;
}

void ReaderSession::toggleKeys() {
    keysOpen_ = !keysOpen_;
    emit changed(Field::keysOpen);
}

void ReaderSession::setKeysOpen(bool open) {
    if (keysOpen_ != open)
        toggleKeys();
}

void ReaderSession::setOverviewEnabled(bool enabled) {
    if (overviewEnabled_ == enabled)
        return;
    overviewEnabled_ = enabled;
    emit changed(Field::overviewEnabled);
    updatePageWidth();
}

void ReaderSession::setOnSave(Save action) {
    onSave_ = std::move(action);
    emit changed(Field::onSave);
}
void ReaderSession::setOnClose(Close action) {
    onClose_ = std::move(action);
    emit changed(Field::onClose);
}

// Worked out on first use and kept until replacePlan() drops it. A hash left from an older plan
// would let currentSalience() accept a summary of other text.
const QString& ReaderSession::contentHash() const {
    if (!contentHash_)
        contentHash_ = Salience::contentHashOf(*plan_);
    return *contentHash_;
}

std::optional<Salience> ReaderSession::currentSalience() const {
    const auto& salience = item_.document.salience;
    // A salience written for other text counts as none, though it stays in the document.
    if (!salience || salience->contentHash != contentHash())
        return std::nullopt;
    return salience;
}

// MARK: Saving and closing

void ReaderSession::save() {
    const Date now = clock_->now();
    // returnToPage() sets lookHold_ when a finished document is opened again to look at one place.
    // While the reader stays there, only lastOpenedAt is stored, so the saved place and the finish
    // date survive. The first save after a move ends the hold and stores as usual.
    if (lookHold_) {
        if (phase_ == Phase::reading && position_ == *lookHold_) {
            item_.lastOpenedAt = now;
            emit changed(Field::item);
            if (onSave_)
                onSave_(item_);
            return;
        }
        assign(lookHold_, std::optional<int>(), Field::lookHold);
    }
    item_.position = position_;
    // Reading on past the first token makes a finished document unfinished again. At token 0 and
    // on the ending screens the finish date stays.
    if (phase_ != Phase::takeaways && phase_ != Phase::finished && position_ > 0)
        item_.finishedAt.reset();
    item_.lastOpenedAt = now;
    emit changed(Field::item);
    if (onSave_)
        onSave_(item_);
}

void ReaderSession::close() {
    if (closed_)
        return;
    const Date now = clock_->now();
    // The pending settle and reading time are booked while the helpers still run; the save comes
    // after all of them have stopped, so that it stores the final place.
    settleNowIfPending(now);
    readingTime_->flushPendingRead(now);
    speed_->pause();
    stopEveryAid();
    speed_->cancel();
    marking().cancelAll();
    save();
    // Set before the handler runs: if that destroys the session, the destructor must not save a
    // second time.
    closed_ = true;
    if (onClose_) {
        // The handler may drop the last reference to this session.
        const Close handler = onClose_;
        // Called through the local copy because onClose_ would be destroyed along with the
        // session. Nothing after this call may touch a member.
        handler();
    }
}

// MARK: Section plans

void ReaderSession::receiveSectionPlan(const std::optional<SectionPlan>& plan) {
    setPlanPending(false);
    if (!plan) {
        marking().askForSummary();
        return;
    }
    // Stored and saved at once, even when the page keeps its old sections for now.
    item_.document.sectionPlan = *plan;
    emit changed(Field::item);
    if (onSave_)
        onSave_(item_);
    // The new number outdates any build still running for an earlier section plan. With a layout
    // on show the new sections wait, because replacing the plan drops the layout; the ask for a
    // summary then waits for releaseHeldPlan() too.
    ++heldBuild_;
    if (pageShowsLayout()) {
        assign(planHeld_, true, Field::planHeld);
        buildHeldPlan();
        return;
    }
    applySectionPlan();
    marking().askForSummary();
}

void ReaderSession::buildHeldPlan() {
    const int build = heldBuild_;
    // The pool thread works on its own copy, so item_ may change here while the plan is built.
    const Document copy = item_.document;
    QPointer<ReaderSession> self(this);
    auto* watcher = new QFutureWatcher<ReadingPlan>(this);
    connect(watcher, &QFutureWatcher<ReadingPlan>::finished, this, [self, watcher, build, copy] {
        watcher->deleteLater();
        // A result counts only while the hold stands, no newer section plan has arrived, and the
        // document still carries the section plan it was built from.
        if (!self || !self->planHeld_ || build != self->heldBuild_)
            return;
        if (self->item_.document.sectionPlan != copy.sectionPlan)
            return;
        self->heldPlan_ = watcher->result();
        emit self->changed(Field::heldPlan);
    });
    watcher->setFuture(QtConcurrent::run([copy] { return ReadingPlan(copy, sectionSizes, true); }));
}

// Does nothing without a hold, so moves and style changes call it freely. Clearing planHeld_ first
// sends ideaPlan() back to plan_ before the held plan goes, and makes a build still running drop
// its result. The plan for the page is built afresh from the document as it now is.
void ReaderSession::releaseHeldPlan() {
    if (!planHeld_)
        return;
    assign(planHeld_, false, Field::planHeld);
    heldPlan_.reset();
    emit changed(Field::heldPlan);
    applySectionPlan();
    marking().askForSummary();
}

void ReaderSession::applySectionPlan() {
    ReadingPlan fresh(item_.document, sectionSizes, true);
    // Equal sections leave the plan, and with it the layout on show, untouched.
    if (fresh.sections == plan_->sections)
        return;
    replacePlan(std::move(fresh));
}

// The new plan is in place before what was derived from the old one is dropped, and listeners hear
// of it only after that. Holders of the shared old plan keep it alive, as a summary request does.
// The position is not adjusted here.
void ReaderSession::replacePlan(ReadingPlan plan) {
    plan_ = std::make_shared<const ReadingPlan>(std::move(plan));
    contentHash_.reset();
    speed_->planReplaced();
    dropLayout();
    emit changed(Field::plan);
    highlights_->refreshRanges();
}

// MARK: Moves

void ReaderSession::go(int token, std::optional<SectionScroll::Anchor> anchor) {
    // Does not save: callers do so once their whole move is made.
    const ReadingPlan::Section* before = plan_->section(position_);
    const int old = before ? before->index : -1; // -1: in no section
    if (phase_ != Phase::reading)
        setPhase(Phase::reading);
    setPosition(token);
    assign(showsOverview_, false, Field::showsOverview);
    assign(showsPreviously_, false, Field::showsPreviously);
    const ReadingPlan::Section* after = plan_->section(position_);
    const int now = after ? after->index : -1;
    // Entering another section, or having no layout yet, is the moment to let a held plan in,
    // since no laid-out text is lost from under the reader. The tokens last shown belong to the
    // old page and are forgotten. A jump within the laid-out section keeps both.
    if (now != old || !layout_) {
        releaseHeldPlan();
        assign(shownTokens_, std::optional<TokenRange>(), Field::shownTokens);
    }
    settledAt_ = clock_->now();
    settledPosition_ = token;
    // Without an anchor from the caller, the page scrolls to the token itself.
    scroll_.pending = anchor.value_or(SectionScroll::Anchor::at(token));
    refreshLayout();
    if (scroll_.pending)
        ensureLayout();
    didJump();
}

void ReaderSession::goToSection(int index) {
    if (index < 0 || index >= int(plan_->sections.size()))
        return;
    go(plan_->sections[std::size_t(index)].tokens.lower, SectionScroll::Anchor::start());
    save();
}

void ReaderSession::goToBlock(int block) {
    // Takes the first token at or after the block, so a block without tokens leads to the next
    // one: with tokens in blocks 3 and 5, block 4 goes to the first token of block 5. Past the
    // last token's block nothing moves.
    const auto found = std::find_if(plan_->tokens.begin(), plan_->tokens.end(),
                                    [block](const auto& token) { return token.block >= block; });
    if (found == plan_->tokens.end())
        return;
    const int token = int(found - plan_->tokens.begin());
    returnToPage(token);
    go(token);
    save();
    // Set last, because didJump() inside go() clears the mark.
    assign(markedBlock_, std::optional<int>(block), Field::markedBlock);
}

void ReaderSession::goToToken(int token) {
    if (token < 0 || token >= int(plan_->tokens.size()))
        return;
    const int block = plan_->tokens[std::size_t(token)].block;
    // goToBlock() brings back the page and lands on the block's first token; the second go() moves
    // on to the exact token. That clears the mark again, so it is set once more below.
    goToBlock(block);
    go(token);
    save();
    assign(markedBlock_, std::optional<int>(block), Field::markedBlock);
}

void ReaderSession::returnToPage(int lookingAt) {
    speed_->pause();
    assign(lookHold_, item_.finishedAt ? std::optional<int>(lookingAt) : std::nullopt,
           Field::lookHold);
    if (phase_ != Phase::reading)
        setPhase(Phase::reading);
    setStyle(Style::dizera);
    assign(selectedTakeaway_, std::optional<int>(), Field::selectedTakeaway);
}

void ReaderSession::finishSection(const ReadingPlan::Section& finished) {
    const ReadingPlan::Section section = finished; // the plan may change under it
    // Reported before moving on, because the jump that follows calls enterSection() on the same
    // timer.
    readingTime_->reportFinished(section, clock_->now());
    save();
    moveOn(section, true);
}

void ReaderSession::moveOn(const ReadingPlan::Section& past, bool play) {
    // The upper bound is exclusive, so it is also the next section's first token. A section of
    // tokens 0 to 39 has upper 40: reading goes on at 40, or has reached the end if the plan holds
    // 40 tokens.
    const int next = past.tokens.upper;
    if (next >= 0 && next < int(plan_->tokens.size())) {
        go(next);
        if (play)
            speed_->play();
    } else {
        // The place rests on the last token, which openingPosition() later reads, together with
        // finishedAt, as a document to start over. An empty plan gives 0.
        setPosition(std::max(int(plan_->tokens.size()) - 1, 0));
        item_.finishedAt = clock_->now();
        emit changed(Field::item);
        assign(selectedTakeaway_, std::optional<int>(), Field::selectedTakeaway);
        // The takeaways screen needs a summary of this very text with at least one takeaway;
        // otherwise the plain finished screen shows.
        const auto salience = currentSalience();
        const bool takeaways = salience && salience->takeaways && !salience->takeaways->empty();
        setPhase(takeaways ? Phase::takeaways : Phase::finished);
        didJump();
    }
    // Must follow the change of phase: in the reading phase, save() would clear the finish date
    // just set.
    save();
}

} // namespace lumera

namespace lumera {

void ReaderSession::didJump() {
    readingTime_->enterSection(clock_->now());
    assign(markedBlock_, std::optional<int>(), Field::markedBlock);
    sourcePane_->keepClaimInView();
    emit moved();
    // The voice starts again from the new place once the listeners of moved() are done. A section
    // with nothing to say finishes at once and leads back here through finishSection();
    // speakFromPosition() takes that nested call in turn.
    if (readAloud_->readingAloud())
        readAloud_->speakFromPosition();
}

void ReaderSession::styleEffect() {
    // Everything that moves the place by itself stops before the place is adjusted. Read aloud
    // itself stays on, so the next jump speaks again.
    speed_->pause();
    stopEveryAid();
    releaseHeldPlan();
    if (style_ == Style::speed) {
        // The place moves back to the first token of the frame that holds it, so that both agree.
        // setPosition() runs positionEffect() itself, so the other branch calls it by hand.
        if (const auto frame = speed_->frameAtPosition(); frame && frame->tokens.lower != position_)
            setPosition(frame->tokens.lower);
        else
            positionEffect();
        assign(showsOverview_, false, Field::showsOverview);
    } else {
        // Back on the page, the text has to scroll to the place that speed reading reached.
        settledAt_ = clock_->now();
        scroll_.pending = SectionScroll::Anchor::at(position_);
        refreshLayout();
    }
    marking().askForSummary();
}

} // namespace lumera
