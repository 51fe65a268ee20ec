#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/SourceFreshness.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Store/ReadRule.h"
#include "Model/FolderLines.h"
#include "Model/TextRange.h"
#include "Pages/Citations/PageFreshness.h"
#include "Reading/BookOutline.h"
#include "Reading/InlineFrame.h"
#include "Reading/CitationIndex.h"
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPace.h"
#include "Reading/ReadingPlan.h"
#include "Reading/TermUse.h"
#include "reader/KeyIdeas.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderSettings.h"
#include "reader/SectionLayouts.h"
#include "reader/SectionScroll.h"
#include "reader/SessionEdits.h"
#include "reader/SessionHighlights.h"
#include "reader/SpeechUnit.h"
#include "reader/ReadAloud.h"
#include "reader/ReadingTime.h"
#include "reader/SourcePaneModel.h"
#include "reader/SpeedReading.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class ReaderHost;
class ReaderMarking;
class GuideState;

// What the session reads of the page the margin keeps in step with the scroll: its offset and
// the sentence on the line nearest a rectangle given in view coordinates (page y less the
// offset). The margin's page selection answers it.
class MarginPage {
public:
    virtual ~MarginPage() = default;
    virtual double offset() const = 0;
    virtual std::optional<int> sentence(const QRectF& near) const = 0;
};

// The model of one document open in a reading tab: its plan, the reading position, phase and
// style, the time read per section and the state the page and the speed-read stage keep.
// Main thread only; it draws nothing. Every observed field announces a change through
// `changed` with its name, only when its value differs, except where a field says otherwise.
class ReaderSession : public QObject {
    Q_OBJECT
public:
    using Phase = ReadingPhase;
    enum class Screen { takeaways, finished, speed, previously, overview, page };
    enum class Style { dizera, speed };
    // The key ideas the overview reveals for a section, and the one that comes next.
    struct OverviewIdeas {
        std::vector<QString> revealed;
        std::optional<QString> next;
        friend bool operator==(const OverviewIdeas&, const OverviewIdeas&) = default;
    };

    // The observed fields, as `changed` names them.
    enum class Field {
        plan,
        item,
        outline,
        citations,
        planHeld,
        heldPlan,
        planPending,
        position,
        phase,
        style,
        lookHold,
        markedBlock,
        selectedTakeaway,
        overviewEnabled,
        showsOverview,
        overviewChoice,
        showsPreviously,
        gistOnPages,
        keysOpen,
        paneSize,
        measure,
        pageWidth,
        layout,
        laidOut,
        shownTokens,
        onSave,
        onClose,
    };
    Q_ENUM(Field)

    using Save = std::function<void(const LibraryEntry&)>;
    using Close = std::function<void()>;

    ReaderSession(LibraryEntry item, int wpm,
                  std::shared_ptr<ReaderClock> clock = ReaderClock::system(),
                  ReaderSettings settings = ReaderSettings());
    // A session dropped without close() still stores its place and pending time.
    ~ReaderSession() override;

    // Document and plan.
    const ReadingPlan& plan() const { return *plan_; }
    // The same plan, for work that must see it as it is now after the session moves on.
    std::shared_ptr<const ReadingPlan> sharedPlan() const { return plan_; }
    // The plan's hash that salience records are checked against, worked out once a plan.
    const QString& contentHash() const;
    const LibraryEntry& item() const { return item_; }
    const std::optional<BookOutline>& outline() const { return outline_; }
    const std::optional<CitationIndex>& citations() const { return citations_; }
    bool planHeld() const { return planHeld_; }
    const std::optional<ReadingPlan>& heldPlan() const { return heldPlan_; }
    bool planPending() const { return planPending_; }
    void setPlanPending(bool pending);
    // Pacing factors of the plan's tokens, made on first use.
    const std::vector<double>& factors();

    // Position, phase and style.
    int position() const { return position_; }
    // Assigns the position and runs its effect, changed or not.
    void setPosition(int token);
    Phase phase() const { return phase_; }
    Style style() const { return style_; }
    void setStyle(Style style);
    std::optional<int> lookHold() const { return lookHold_; }
    std::optional<int> markedBlock() const { return markedBlock_; }
    std::optional<int> selectedTakeaway() const { return selectedTakeaway_; }
    std::optional<Date> lastReadAt() const { return lastReadAt_; }
    Screen screen() const;
    const ReadingPlan::Token* currentToken() const;
    const ReadingPlan::Section* sectionAtPosition() const { return plan_->section(position_); }
    std::optional<QString> gistForPage() const;
    std::optional<QString> gistOnPages() const { return gistOnPages_; }
    bool keysOpen() const { return keysOpen_; }
    void toggleKeys();
    void setKeysOpen(bool open);

    // Overview and recap flags.
    bool overviewEnabled() const { return overviewEnabled_; }
    void setOverviewEnabled(bool enabled);
    bool showsOverview() const { return showsOverview_; }
    bool showsPreviously() const { return showsPreviously_; }
    // The overview bar applies: enabled and more than one section.
    bool overviewBarShows() const;

    // Reading time: the time read per section, its records, the pace and active totals.
    ReadingTime& readingTime() { return *readingTime_; }
    const ReadingTime& readingTime() const { return *readingTime_; }
    std::optional<Date> settledAt() const { return settledAt_; }
    std::optional<int> settledPosition() const { return settledPosition_; }
    SectionScroll& scroll() { return scroll_; }

    // Speed reading: its play loop, rate and inline cards.
    SpeedReading& speedReading() { return *speed_; }
    const SpeedReading& speedReading() const { return *speed_; }

    // Highlights: those the owner gives and those made while reading.
    SessionHighlights& highlights() { return *highlights_; }
    const SessionHighlights& highlights() const { return *highlights_; }

    // Owner.
    ReaderHost* host() const { return host_; }
    void setHost(ReaderHost* host) { host_ = host; }
    void setOnSave(Save action);
    void setOnClose(Close action);
    const Save& onSave() const { return onSave_; }

    // Lifecycle.
    void save();
    void close();
    bool isClosed() const { return closed_; }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan);

    // Moves of the position.
    void go(int token, std::optional<SectionScroll::Anchor> anchor = std::nullopt);
    void goToSection(int index);
    void goToBlock(int block);
    void goToToken(int token);
    void returnToPage(int lookingAt);
    void finishSection(const ReadingPlan::Section& section);
    void moveOn(const ReadingPlan::Section& section, bool play);

    // Switches between the page and the speed-read screen, from the sentence's start.
    void toggleStyle();

    // Phases (ReaderSessionPhases.cpp).
    void continueReading();
    void startOver();
    void stepTakeaway(int step);
    void selectTakeaway(int index);
    std::vector<Salience::Takeaway> currentTakeaways() const;
    // The document's salience when it was written for the text now open.
    std::optional<Salience> currentSalience() const;
    std::optional<TokenRange> shownTokens() const { return shownTokens_; }

    // After every jump: the new section's record opens, the marked block clears and the
    // shown claim stays on screen.
    void didJump();

    // The page (ReaderSessionPage.cpp).
    QSizeF paneSize() const { return paneSize_; }
    void setPaneSize(QSizeF size);
    std::optional<double> measure() const { return measure_; }
    void setMeasure(std::optional<double> measure);
    double pageWidth() const { return pageWidth_; }
    const std::optional<SectionLayout>& layout() const { return layout_; }
    int laidOut() const { return laidOut_; }
    double pageViewport() const;
    double gistHeight(int section) const;
    bool atDocumentTop() const;
    bool pageScrolls() const;
    bool pageShowsLayout() const { return screen() == Screen::page && layout_.has_value(); }
    void updatePageWidth();
    void refreshLayout();
    std::optional<SectionLayout> ensureLayout();
    void sectionLaid(int section);
    // A figure page on the page reported the height it drew at this column width: the section
    // is laid out again with it, the text in view staying where it is.
    void figureReported(Block::Embed kind, const QString& source, double width, double height);
    void pageDown();
    void pageUp();
    void scrollLines(int steps);
    void previousSection();
    void nextSection();
    void backToPreviousSection();
    void scrollToShow(const QRectF& rect);
    void wheel(double deltaY, bool momentum, double at);
    void dragScroll(double delta);
    void settle(Date at);
    void releasePull();
    // The style the page is laid out with; the typography settings unless a test sets it.
    void setPageStyleSource(std::function<LayoutStyle()> source) { pageStyle_ = std::move(source); }

    // Overview and recap (ReaderSessionOverview.cpp).
    void openOverview();
    std::optional<int> overviewChoice() const { return overviewChoice_; }
    void setOverviewChoice(std::optional<int> choice);
    bool previouslyDue() const;
    std::vector<ReadingPlan::Section> previouslyRead() const;
    const ReadingPlan::Sentence* lastSentenceRead() const;
    int minutesLeftInSection() const;
    OverviewIdeas overviewIdeas(const ReadingPlan::Section& section) const;

    // Key ideas beside the page, term glosses and the sentence lit.
    KeyIdeas& keyIdeas() { return *keyIdeas_; }
    const KeyIdeas& keyIdeas() const { return *keyIdeas_; }


    // The source pane: the claim or file lines it shows, freshness and the citation marks.
    SourcePaneModel& sourcePane() { return *sourcePane_; }
    const SourcePaneModel& sourcePane() const { return *sourcePane_; }

    // Companions, made on first use.
    void setMarginPage(std::shared_ptr<const MarginPage> page) { marginPage_ = std::move(page); }
    ReaderMarking& marking();
    GuideState& guide();
    // The sentence being read aloud, else the one under the guide line; makes the guide.
    std::optional<int> sentenceInFocus();

    // Read aloud: the voice, the word it says and its hand-on between sections.
    ReadAloud& readAloud() { return *readAloud_; }
    const ReadAloud& readAloud() const { return *readAloud_; }

    // Claude's edits of the document, shown once stored.
    SessionEdits& edits() { return *edits_; }
    // The salience written for the text now open (ReaderSessionEdits.cpp).
    void setSalience(const std::optional<Salience>& salience);

    ReaderClock& clock() const { return *clock_; }
    // The same clock, for companions that may outlive a call into the session.
    const std::shared_ptr<ReaderClock>& sharedClock() const { return clock_; }
    const ReaderSettings& settings() const { return settings_; }

signals:
    void changed(lumera::ReaderSession::Field field);
    // The reading position jumped, or the page is about to move by a screen: whatever the
    // margin pointed at on the old page no longer stands where it was.
    void moved();

private:
    template <typename T> void assign(T& member, T value, Field field) {
        if (equalForNotice(member, value))
            return;
        member = std::move(value);
        emit changed(field);
    }
    template <typename T> static bool equalForNotice(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b; // NaN never equals, so it always notifies
        else
            return a == b;
    }

    void setPhase(Phase phase) { assign(phase_, phase, Field::phase); }
    void positionEffect();
    void replacePlan(ReadingPlan plan);
    void releaseHeldPlan();
    void buildHeldPlan();
    void applySectionPlan();
    void styleEffect();
    double pageLineHeight() const;
    SectionLayouts& layouts();
    bool pageReady() const;
    SectionExtent extentFor(const SectionLayout& layout) const;
    void showLayout(const SectionLayout& layout);
    void refreshExtent(const SectionLayout& layout);
    void updateShownTokens();
    void dropLayout();
    std::optional<MotionCurve> motion(const MotionCurve& curve) const;
    void scrollPage(double to, const MotionCurve& curve);
    void restartSettle();
    void settleNowIfPending(Date at);
    void noteSettled(int token, Date at);
    void installEdit(Document edited);
    void stopEveryAid();

    std::optional<std::pair<SectionLayout, ReadingPlan::Section>> pageKeyTarget();

    std::shared_ptr<ReaderClock> clock_;
    ReaderSettings settings_;

    // Never changed in place: layout workers share it, and a new plan replaces it whole.
    std::shared_ptr<const ReadingPlan> plan_;
    mutable std::optional<QString> contentHash_; // of plan_, once asked
    LibraryEntry item_;
    std::optional<BookOutline> outline_;
    std::optional<std::vector<double>> factors_;
    Style style_ = Style::dizera;
    // Empty until the pane first has a size: a default QSizeF is (-1, -1), which read as a
    // size would lay the first section out at the narrowest width, for nothing.
    QSizeF paneSize_{0, 0};
    std::optional<double> measure_;
    double pageWidth_ = 0;
    std::optional<SectionLayout> layout_;
    int laidOut_ = 0;
    SectionLayouts* layouts_ = nullptr;
    std::function<LayoutStyle()> pageStyle_;
    SectionScroll scroll_;
    std::optional<Date> settledAt_;
    std::optional<int> settledPosition_;
    std::optional<TokenRange> shownTokens_;
    bool keysOpen_ = false;
    std::optional<CitationIndex> citations_;
    int position_ = 0;
    Phase phase_ = Phase::reading;
    ReaderHost* host_ = nullptr;
    Save onSave_;
    std::optional<int> markedBlock_;
    Close onClose_;
    std::optional<int> lookHold_;
    bool planHeld_ = false;
    std::optional<ReadingPlan> heldPlan_;
    bool planPending_ = false;
    std::optional<QString> gistOnPages_;
    std::optional<int> selectedTakeaway_;
    bool overviewEnabled_ = false;
    bool showsOverview_ = false;
    std::optional<int> overviewChoice_;
    bool showsPreviously_ = false;
    bool previouslyShown_ = false;
    std::optional<Date> lastReadAt_;

    ReaderTimer settleTask_;
    ReaderTimer releaseTask_;
    ReaderMarking* marking_ = nullptr;
    GuideState* guide_ = nullptr;
    std::shared_ptr<const MarginPage> marginPage_;
    bool closed_ = false;
    // Bumped by every section plan that arrives, so a stale background build is dropped.
    int heldBuild_ = 0;

    // The companions' narrow views of this session; each lives as long as the session.
    // Reading time outlives the aids below, which may still report time as they stop.
    class TimeHost;
    std::unique_ptr<TimeHost> timeHost_;
    std::unique_ptr<ReadingTime> readingTime_;
    class PaneHost;
    std::unique_ptr<PaneHost> paneHost_;
    std::unique_ptr<SourcePaneModel> sourcePane_;
    class SpeedHost;
    std::unique_ptr<SpeedHost> speedHost_;
    std::unique_ptr<SpeedReading> speed_;
    class AloudHost;
    std::unique_ptr<AloudHost> aloudHost_;
    std::unique_ptr<ReadAloud> readAloud_;
    class IdeasHost;
    std::unique_ptr<IdeasHost> ideasHost_;
    std::unique_ptr<KeyIdeas> keyIdeas_;
    class HighlightsHost;
    std::unique_ptr<HighlightsHost> highlightsHost_;
    std::unique_ptr<SessionHighlights> highlights_;
    class EditsHost;
    std::unique_ptr<EditsHost> editsHost_;
    std::unique_ptr<SessionEdits> edits_;
};

} // namespace lumera
