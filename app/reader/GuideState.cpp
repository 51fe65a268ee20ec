/*
 * Moves a reading guide down the page line by line, by hand or on a timer. setLines takes the
 * rects and glyph counts of a laid-out section, and line_ is an index into both. In timed play,
 * start makes a Loop, runLoop waits for as long as the current line takes, and afterLine calls
 * nextLine and goes round again. State can change during a wait, so each round checks it anew.
 * After the last line the session finishes the section, and the loop holds until lines for the new
 * one arrive.
 */
#include "reader/GuideState.h"

#include "reader/ReaderSession.h"

#include "Reading/Layout/SectionLayout.h"
#include "Reading/Pacing.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace lumera {

namespace {

// Characters as the reader sees them: a letter with its accents counts once.
int characterCount(QStringView text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// QRectF compares fuzzily; a moved line must always be told.
bool sameRects(const std::vector<QRectF>& a, const std::vector<QRectF>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const QRectF& x, const QRectF& y) {
        return x.x() == y.x() && x.y() == y.y() && x.width() == y.width() && x.height() == y.height();
    });
}

} // namespace

// One run of the timed loop; a stopped loop is left to die at its next wake-up.
struct GuideState::Loop {
    // Each run has its own flag. With playing_ alone, a callback left from an earlier run would
    // carry on as soon as a new run set it true again.
    bool cancelled = false;
    ReaderTimer timer;
};

GuideState::GuideState(ReaderSession& session, std::shared_ptr<ReaderClock> clock,
                       ReaderSettings settings)
    : session_(&session), clock_(std::move(clock)), settings_(std::move(settings)) {
    std::optional<Pace> initial;
    if (settings_.readingAid() == ReaderSettings::ReadingAid::guide)
        initial = settings_.guideIsTimed() ? Pace::timed : Pace::steps;
    // Goes through setPace, so a timed guide tries to start here; start does nothing while the
    // page can't be moved on.
    setPace(initial);
}

GuideState::~GuideState() { cancelLoop(); }

QString GuideState::rawValue(Pace pace) {
    return pace == Pace::timed ? QStringLiteral("timed") : QStringLiteral("steps");
}

void GuideState::setPace(std::optional<Pace> pace) {
    const std::optional<Pace> old = pace_;
    if (pace == old)
        return;
    pace_ = pace;
    emit changed(Field::pace);
    // Switching the guide off writes nothing, so the settings keep the last pace used.
    if (pace)
        settings_.setGuidePace(rawValue(*pace));
    setPlaying(false);
    cancelLoop();
    // Switched on, the guide starts where the reader looks: the first line on screen.
    if (!old)
        setLine(firstShownLine());
    if (pace == Pace::timed)
        start();
}

int GuideState::firstShownLine() const {
    if (!session_ || lineRects_.empty())
        return 0;
    const double offset = session_->scroll().offset();
    const auto whole = std::find_if(lineRects_.begin(), lineRects_.end(),
                                    [offset](const QRectF& rect) { return rect.top() >= offset; });
    if (whole != lineRects_.end())
        return int(whole - lineRects_.begin());
    // Past every line's top: the last line, whose rest is all that shows.
    return int(lineRects_.size()) - 1;
}

void GuideState::setLine(int line) {
    if (line_ == line)
        return;
    line_ = line;
    emit changed(Field::line);
}

void GuideState::setPlaying(bool playing) {
    if (playing_ == playing)
        return;
    playing_ = playing;
    emit changed(Field::playing);
}

int GuideState::wpm() const {
    const int stored = settings_.guideWPM();
    // A stored speed outside slowest to fastest counts as not set, and the reader's own measured
    // pace is used, or fallbackWPM without a session.
    if (stored >= slowest && stored <= fastest)
        return stored;
    return session_ ? session_->readingTime().pace().wordsAMinute() : fallbackWPM;
}

std::optional<QRectF> GuideState::lineRect() const {
    if (lineRects_.empty())
        return std::nullopt;
    // Clamped because moveLine takes its index from the session's layout, which may have more
    // lines than have been handed to setLines yet.
    return lineRects_[std::size_t(std::clamp(line_, 0, int(lineRects_.size()) - 1))];
}

bool GuideState::canMove() const {
    return pace_ && session_ && session_->phase() == ReaderSession::Phase::reading &&
           session_->screen() == ReaderSession::Screen::page;
}

double GuideState::seconds(int line) const {
    // A line with no count is timed as having no glyphs, and the speed passed on is at least 1.
    const int glyphs =
        line >= 0 && line < int(lineGlyphs_.size()) ? lineGlyphs_[std::size_t(line)] : 0;
    return Pacing::lineSeconds(glyphs, std::max(wpm(), 1));
}

// Tells whether the position has gone into another section than the one the lines belong to. It is
// false until lines have been set, and when the position is in no section.
bool GuideState::linesStale() const {
    if (!session_ || !linesSection_)
        return false;
    const ReadingPlan::Section* section = session_->sectionAtPosition();
    return section && section->index != *linesSection_;
}

void GuideState::stepSpeed(int steps) {
    settings_.setGuideWPM(Pacing::stepped(wpm(), steps));
    // Goes up at every step, even when the speed is already at its limit, so listeners hear of
    // each one. A wait already running keeps its length; the new speed counts from the next line.
    ++speedVersion_;
    emit changed(Field::speedVersion);
}

// MARK: Timed play

void GuideState::start() {
    if (pace_ != Pace::timed || !canMove())
        return;
    // Reading aloud is ended first, so the two don't run together.
    if (ReadAloud& aloud = session_->readAloud(); aloud.readingAloud()) {
        aloud.setReadingAloud(false);
        aloud.stop();
    }
    setPlaying(true);
    // Ends an earlier run, so calling start during play can't leave two loops moving the line.
    cancelLoop();
    task_ = std::make_shared<Loop>();
    // Like a new task, the loop's first round runs after this call returns.
    wait(task_, 0, &GuideState::runLoop);
}

void GuideState::stop() {
    setPlaying(false);
    cancelLoop();
}

void GuideState::cancelLoop() {
    if (!task_)
        return;
    // The timer alone isn't enough: if play is stopped from inside afterLine, no timer is pending,
    // and the flag is what keeps that round from starting another wait.
    task_->cancelled = true;
    task_->timer.cancel();
}

void GuideState::wait(const std::shared_ptr<Loop>& loop, double seconds,
                      void (GuideState::*then)(const std::shared_ptr<Loop>&)) {
    // The callback may come after the guide is gone, so it holds the guide weakly. It shares the
    // loop, whose flag it needs to read.
    QPointer<GuideState> self(this);
    loop->timer.start(*clock_, clock_->uptime() + seconds, [self, loop, then] {
        if (self)
            (self.data()->*then)(loop);
    });
}

void GuideState::runLoop(const std::shared_ptr<Loop>& loop) {
    if (!playing_ || loop->cancelled)
        return;
    // Leaving the page ends play rather than pausing it; start has to be called again.
    if (!canMove()) {
        setPlaying(false);
        return;
    }
    // Hold on the new section until its lines arrive; the page still shows the old ones.
    if (linesStale()) {
        wait(loop, linesPoll, &GuideState::runLoop);
        return;
    }
    // Told for each line played, even when line_ keeps its number, as when one line is followed by
    // the first of the next section.
    ++step_;
    emit changed(Field::step);
    wait(loop, seconds(line_), &GuideState::afterLine);
}

void GuideState::afterLine(const std::shared_ptr<Loop>& loop) {
    if (!playing_ || loop->cancelled)
        return;
    // Taken before nextLine, which may finish the section. A different index afterwards gives the
    // reader sectionPause before the new section; the same one goes straight on to the next line.
    const std::optional<int> before = sectionIndex();
    nextLine();
    // Checked again because nextLine emits signals and calls the session, and either may lead to a
    // stop.
    if (!playing_ || loop->cancelled)
        return;
    if (sectionIndex() != before)
        wait(loop, sectionPause, &GuideState::runLoop);
    else
        runLoop(loop);
}

std::optional<int> GuideState::sectionIndex() const {
    if (!session_)
        return std::nullopt;
    const ReadingPlan::Section* section = session_->sectionAtPosition();
    return section ? std::optional<int>(section->index) : std::nullopt;
}

// MARK: Moving the line

void GuideState::nextLine() {
    if (!canMove() || linesStale())
        return;
    if (line_ + 1 < int(lineRects_.size())) {
        setLine(line_ + 1);
        if (const auto rect = lineRect())
            session_->scrollToShow(*rect);
        return;
    }
    if (const ReadingPlan::Section* section = session_->sectionAtPosition()) {
        // A copy, since finishing the section may change what the pointer looks at.
        const ReadingPlan::Section finished = *section;
        session_->finishSection(finished);
    }
}

void GuideState::previousLine() {
    if (!canMove())
        return;
    const int lines = int(lineRects_.size());
    if (line_ > 0) {
        setLine(std::min(line_, lines) - 1);
        if (const auto rect = lineRect())
            session_->scrollToShow(*rect);
        return;
    }
    const ReadingPlan::Section* section = session_->sectionAtPosition();
    if (!section)
        return;
    if (section->index == 0 && session_->scroll().atTop() && session_->overviewEnabled() &&
        session_->plan().sections.size() >= 2) {
        session_->openOverview();
        return;
    }
    if (section->index == 0)
        return;
    // Noted before going back, to tell whether the session laid the section out during that call.
    const int laid = session_->laidOut();
    session_->backToPreviousSection();
    // A section laid out at once has already placed the line on the position; otherwise the
    // line waits at the end until its layout arrives.
    if (session_ && session_->laidOut() == laid)
        setLine(std::max(int(lineRects_.size()) - 1, 0));
}

void GuideState::setLines(const SectionLayout& layout) {
    const int tokens = session_ ? int(session_->plan().tokens.size()) : 0;
    linesSection_ = layout.section;
    std::vector<QRectF> rects;
    std::vector<int> glyphs;
    rects.reserve(layout.lines.size());
    glyphs.reserve(layout.lines.size());
    for (const SectionLayout::Line& line : layout.lines) {
        rects.push_back(line.rect.toRectF());
        // Each word counts its characters and one more for the gap after it: "the cat" gives 3 + 1
        // + 3 + 1 = 8. A token outside the plan adds nothing.
        int count = 0;
        for (const SectionLayout::Word& word : line.words)
            if (word.token >= 0 && word.token < tokens)
                count += characterCount(session_->plan().text(word.token)) + 1;
        glyphs.push_back(count);
    }
    if (!sameRects(rects, lineRects_)) {
        lineRects_ = std::move(rects);
        emit changed(Field::lineRects);
    }
    if (glyphs != lineGlyphs_) {
        lineGlyphs_ = std::move(glyphs);
        emit changed(Field::lineGlyphs);
    }
    if (line_ >= int(lineRects_.size()))
        setLine(std::max(int(lineRects_.size()) - 1, 0));
}

void GuideState::moveLine(int token) {
    if (!session_ || !session_->layout())
        return;
    const SectionLayout& layout = *session_->layout();
    // Prefers the line holding the token, then the one at or below the scroll offset, then the
    // first.
    std::optional<int> line = layout.lineIndexContaining(token);
    if (!line)
        line = layout.lineIndexAtOrBelow(session_->scroll().offset());
    setLine(line.value_or(0));
}

} // namespace lumera
