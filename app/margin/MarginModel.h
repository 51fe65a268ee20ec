#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"
#include "Model/Claim.h"
#include "Reading/ReadingPlan.h"
#include "canvas/CanvasMargin.h"
#include "figures/PageMargin.h"
#include "margin/MarginFocus.h"
#include "margin/MarginTask.h"
#include "platform/LatestRead.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderSession.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class MarginDisplay;
class MarginReadBefore;
class MarginReads;
class MarginShapes;
struct MarginPlaced;
struct MarginShape;
struct ReadBefore;
class MarginThreads;
class ModelConnection;
class PageSelection;
struct PageCard;
class ReaderHost;

// The margin of one open document: what it is focused on, the drafts of its boxes, and the
// companions that do its work (the page selection and the ledger of its threads). One per
// reading session, on the main thread; it reaches the document, the plan and the host
// through the session and does nothing once the session is gone. Observed fields announce a
// change through `changed` only when their value differs, except `focus` and `couldSend`,
// which announce every write. The page reaches it as its canvas's and its cards' margin.
class MarginModel : public QObject, public CanvasMargin, public PageMargin {
    Q_OBJECT
public:
    enum class Field {
        couldSend,
        focus,
        askDraft,
        changing,
        used,
        askFrame,
        offView,
        landedOffPage,
        hover,
        citeSentence,
        citeHover,
        dots,
        backToken,
        largerFull,
        largerIndex,
        pageFigure,
        figureCite,
        whyDraft,
        comparing,
        lostHighlights,
    };
    Q_ENUM(Field)

    static inline const QString couldNotRead = QStringLiteral("Couldn't read the notes: ");
    static inline const QString hiddenHint = QStringLiteral("Show Claude Shift+Ctrl+.");
    static inline const QString noWordsHint = QStringLiteral("Point at a sentence, or select words");

    // The visible notes scrolled out of the notes column, in the order of the visible threads.
    struct OffView {
        std::vector<QUuid> above;
        std::vector<QUuid> below;
        friend bool operator==(const OffView&, const OffView&) = default;
    };
    // A reply that landed on words off the page, with the notice's label.
    struct Landed {
        QUuid id;
        QString label;
        friend bool operator==(const Landed&, const Landed&) = default;
    };
    // The citation under the pointer, with its rectangle on the page.
    struct CitationHover {
        QRectF at;
        MarginThread::Citation citation;
        friend bool operator==(const CitationHover&, const CitationHover&) = default;
    };
    // Where a token lies: its section, whether the reader is in that section, and whether it
    // comes before the first token shown (or the reading position with nothing laid out).
    struct PagePlace {
        int section = 0;
        bool here = false;
        bool above = false;
        friend bool operator==(const PagePlace&, const PagePlace&) = default;
    };
    // The one line of the margin's head about the whole document.
    struct HeadLine {
        std::vector<QString> secret; // the kinds of credentials held back
        MarginLine line() const;
        friend bool operator==(const HeadLine&, const HeadLine&) = default;
    };

    // How near the notes column's edges a note counts as scrolled out.
    static constexpr double offViewSlack = 0.5;
    static constexpr double offViewEdge = 24;
    static constexpr double askBoxReach = 8;
    static constexpr int offPageLabelWords = 6;
    static inline const QString nothingSentYet = QStringLiteral("Nothing sent yet");

    explicit MarginModel(ReaderSession& session, MarginDisplay& display, QObject* parent = nullptr);
    ~MarginModel() override;

    ReaderSession* session() const { return session_; }
    // The session's clock, kept for views that tell the time after the session is gone.
    const std::shared_ptr<ReaderClock>& clock() const { return clock_; }
    MarginDisplay& display() const { return display_; }
    PageSelection& page();
    MarginThreads& ledger();
    // Claude reading along.
    MarginReads& reads();
    // What the reader read before, beside its sentences.
    MarginReadBefore& readBefore();
    // The offer to draw the section's shape.
    MarginShapes& shapes();

    // Lifecycle.
    void loadIfNeeded();
    void reload();
    // Stops every piece of the margin's work and hands back the tasks it cancelled, so that
    // the caller can wait for them; `holding` leaves stopped threads held as unanswered.
    std::vector<MarginTask> shutDown(bool holding);
    bool loaded() const { return loaded_; }

    // Sending.
    bool canSend() const;
    bool couldSend() const { return couldSend_; }
    void setCouldSend(bool could);
    bool sendChecked() const { return sendChecked_; }
    void checkSend();
    // Asks the memory gate, then takes the road of the thread's kind; runs as the thread's
    // working task, which `task` is.
    QCoro::Task<> send(QUuid id, bool confirmed, MarginTask task);
    void dismiss(const QUuid& id);
    void answer(MarginLine::Answer answer, const QUuid& id);
    // Runs `send` as the thread's working task.
    void sendAsTask(const QUuid& id, bool confirmed);

    // Commands that start work for Claude.
    std::optional<WordRange> commandWords();
    bool hintIfHidden();
    void hintNoWords();
    void ask() override;
    void change();
    void openAsk(const WordRange& words, bool changing);
    void sendAsk();
    void explain() override;
    void draw() override;
    // Shows a new thread focused and starts its work.
    void begin(const MarginThread& thread);
    void reply(const QString& text, const QUuid& id);
    // The sentence of a question started in speed reading, waiting for the page.
    std::optional<int> pendingAsk() const { return pendingAsk_; }
    void setPendingAsk(std::optional<int> sentence) { pendingAsk_ = sentence; }

    // The threads the page shows, its marks and the notes scrolled out of view. The visible
    // threads are kept until the ledger, plan, page, focus or settings change; the list is
    // the model's, so copy it before changing any of those.
    const std::vector<MarginThread>& visibleThreads();
    std::vector<MarginThread> pageThreads();
    std::vector<MarginThread> markedThreads();
    bool showsMark(const MarginThread& thread);
    bool showsNotes() const;
    QString pageKey() const;
    std::optional<QUuid> openThread() const;
    void updateOffView(std::optional<std::pair<double, double>> viewport);
    void bringNote(const QUuid& id);
    bool isUnderAskBox(const QUuid& id) const;
    std::optional<PagePlace> pagePlace(int token);
    QString offPageLabel(const ReadingPlan::Sentence& sentence);
    void replied(const QUuid& id);
    void openLanded();
    void pageDidChange();
    void resetForMove();
    void removeThread(const QUuid& id);

    // The head line and the chat.
    std::optional<HeadLine> headLine() const;
    void answer(MarginLine::Answer answer, const HeadLine& line);
    const MarginThread* chatThread();
    QString chatRead();
    void sendChat(const QString& text);
    bool chatWorking();
    std::optional<MarginLine> chatHeld();
    std::optional<QUuid> chatWaitingID();
    std::optional<QUuid> lastQuestionID();
    void toggleChat();
    void togglePresence();

    // The figure stage and citations.
    void openLarger(const QUuid& id, bool full);
    void stepLarger(int step, int count);
    void toggleLargerFull();
    void closeLarger();
    bool largerFull() const { return largerFull_; }
    int largerIndex() const { return largerIndex_; }
    const std::vector<QString>& figureCite() const { return figureCite_; }
    void setFigureCite(std::vector<QString> sentences);
    std::optional<int> pageFigure() const override { return pageFigure_; }
    void openPageFigure(int block) override;
    void closePageFigure() override;
    std::optional<int> firstPageFigure();
    bool largerFillsWindow() const override;
    void openCitation(const MarginThread::Citation& citation);
    void lightSentence(int sentence);
    // The notice of a thread whose cited claims changed since the page was written.
    std::optional<std::pair<QString, Claim>> changedSource(const MarginThread& thread);

    // The pointer and clicks on the page, in page coordinates.
    void movePointer(std::optional<QPointF> to) override;
    void pointerDown(int clicks, QPointF at) override;
    void pointerUp(QPointF at) override;
    void openMenu();
    void click(QPointF at);
    void tapPage() override;
    bool clickPending() const { return pendingClick_.isPending(); }
    QString accessibilityText() override;
    // The marks the page draws for the margin, kept in step with the model.
    const MarginMarks& marks() const override { return marks_; }
    void onMarksChanged(QObject* context, std::function<void()> changed) override;

    // Escape, highlights, notes and the way back after a jump.
    bool escape();
    bool highlight() override;
    void toggleLarger(bool full);
    void openNote(const MarginThread& thread);
    void toggleNote(const QUuid& id);
    void clearFocus();
    std::optional<QString> backLabel();
    void goBack();
    bool isHighlighted(const MarginThread& thread) const;
    void highlightWords(const QUuid& id);

    // The why note of a highlight, written in the margin.
    const QString& whyDraft() const { return whyDraft_; }
    void setWhyDraft(const QString& draft);
    bool whyMayOpen() const { return showsNotes(); }
    void editWhy(const QUuid& highlight);
    void openNewWhy(const QSet<QUuid>& besides);
    void saveWhy();
    void skipWhy();
    // A new highlight waits to be stored before its why note opens: the keys the reader types
    // meanwhile are the note's, not the page's. The text is its draft, Return saves it once it
    // opens, Escape lets it go.
    enum class AheadKey { text, erase, save, skip };
    bool whyComing() const;
    void typeAheadWhy(AheadKey key, const QString& text = {});

    // The items beside the words: the shape offer, the why notes, the earlier read, in this
    // order (MarginItems.cpp).
    std::vector<MarginPlaced> items();
    void openReadBefore(const ReadBefore& earlier);
    // Starts a figure of the section's shape.
    void drawShape(const MarginShape& shape);

    // A thread's answer kept as a page of the library (MarginPages.cpp).
    void makePage(const QUuid& id);

    // Edits Claude proposed (MarginEdits.cpp).
    enum class EditState { open, stale, accepted, rejected };
    // The threads whose proposal waits and still stands, in page order.
    std::vector<MarginThread> pendingEdits();
    EditState editState(const BlockProposal& proposal) const;
    void acceptEdit(const QUuid& id);
    // Accepts the pending edits one after another, each stored before the next.
    void acceptAll();
    void undoEdit(const QUuid& id);
    void rejectEdit(const QUuid& id);
    void toggleCompare(const QUuid& id);
    const std::optional<QUuid>& comparing() const { return comparing_; }
    // The words the compared proposal would take away.
    std::vector<WordRange> comparedRanges();
    // Per thread, the highlights its accepted edit left without words on the page.
    const std::map<QUuid, std::vector<Highlight>>& lostHighlights() const { return lostHighlights_; }
    void resolveLostHighlight(const Highlight& highlight, const QUuid& id, bool keep);
    void dropLostHighlight(const Highlight& highlight, const QUuid& id);
    // Lands the edit writer's answer: the first proposal in the asking thread, each further
    // one in a change thread of its own.
    void receiveEdits(std::vector<BlockProposal> proposals, const QString& why, const QUuid& id,
                      const QString& asked, const MarginTask& task);
    // The words a thread rests on for a proposal.
    static std::optional<WordRange> editAnchor(const BlockProposal& proposal, const ReadingPlan& plan);

    // Presence.
    void setShow(MarginShow show);
    void setSpeak(MarginSpeak speak);
    void toggleMargin();

    // Observed fields.
    const MarginFocus& focus() const { return focus_; }
    void setFocus(MarginFocus focus);
    const QString& askDraft() const { return askDraft_; }
    void setAskDraft(const QString& draft);
    bool changing() const { return changing_; }
    void setChanging(bool changing);
    bool used() const { return used_; }
    void setUsed(bool used);
    const std::optional<QRectF>& askFrame() const { return askFrame_; }
    void setAskFrame(const std::optional<QRectF>& frame);
    const OffView& offView() const { return offView_; }
    const std::optional<Landed>& landedOffPage() const { return landedOffPage_; }
    void setLandedOffPage(std::optional<Landed> landed);
    const std::optional<QUuid>& hover() const { return hover_; }
    void setHover(std::optional<QUuid> hover);
    const std::optional<int>& citeSentence() const { return citeSentence_; }
    void setCiteSentence(std::optional<int> sentence);
    const std::optional<CitationHover>& citeHover() const { return citeHover_; }
    void setCiteHover(std::optional<CitationHover> hover);
    const std::map<QUuid, QRectF>& dots() const { return dots_; }
    void setDots(std::map<QUuid, QRectF> dots);
    // Where each note stands in the notes column; plain, so measuring refreshes nothing.
    std::map<QUuid, QRectF>& noteFrames() { return noteFrames_; }
    const std::optional<int>& backToken() const { return backToken_; }
    void setBackToken(std::optional<int> token);

signals:
    void changed(lumera::MarginModel::Field field);
    void marksChanged();

private:
    template <typename T> void assign(T& member, T value, Field field) {
        if (member == value)
            return;
        member = std::move(value);
        emit changed(field);
    }
    ReaderHost* host() const;
    static QCoro::Task<> loadThreads(QPointer<MarginModel> self);
    static QCoro::Task<> sendAnswer(QPointer<MarginModel> self, MarginThread thread,
                                    ModelConnection connection, bool confirmed, MarginTask task);
    static QCoro::Task<> sendFigure(QPointer<MarginModel> self, MarginThread thread,
                                    ModelConnection connection, bool confirmed, MarginTask task);
    void leavePresence();
    void acceptEdit(const QUuid& id, std::function<void()> then);
    void acceptInTurn(std::vector<QUuid> ids, std::size_t next);
    void landAccepted(const QUuid& id, const BlockProposal& accepted, const std::vector<Highlight>& before);
    void setComparing(std::optional<QUuid> id);
    static QCoro::Task<> openPage(QPointer<MarginModel> self, QUuid page);
    static QCoro::Task<> openEarlier(QPointer<MarginModel> self, QUuid document, int block);
    static QCoro::Task<> sendEdit(QPointer<MarginModel> self, MarginThread thread,
                                  ModelConnection connection, bool confirmed, MarginTask task);
    void followSession();
    void refreshMarks();
    void startThread(MarginThread::Kind kind);
    bool isOnVisiblePage(const WordRange& range);
    bool isFigureBlock(int block) const;
    double placeY(const WordRange& words);
    void waitForSecondClick(std::function<void(ReaderSession&)> then);
    static QCoro::Task<> storeWhy(QPointer<MarginModel> self, QUuid id, QString text);
    static QCoro::Task<> openElsewhere(QPointer<MarginModel> self, MarginThread::Citation citation);
    MarginThread newThread(MarginThread::Kind kind, const WordRange& words) const;
    std::optional<WordRange> cardWords(const PageCard& card) const;

    QPointer<ReaderSession> session_;
    MarginDisplay& display_;
    PageSelection* page_ = nullptr;
    MarginThreads* ledger_ = nullptr;
    MarginReads* reads_ = nullptr;
    MarginReadBefore* readBefore_ = nullptr;
    MarginShapes* shapes_ = nullptr;

    bool couldSend_ = false;
    std::optional<MarginTask> sendCheck_;
    bool sendChecked_ = false;
    MarginFocus focus_;
    QString askDraft_;
    bool changing_ = false;
    bool used_ = false;
    bool loaded_ = false;
    LatestRead threadsRead_;
    std::optional<QRectF> askFrame_;
    OffView offView_;
    std::optional<std::pair<double, double>> notesViewport_;
    std::map<QUuid, QRectF> noteFrames_;
    std::map<QUuid, QRectF> dots_;
    std::optional<Landed> landedOffPage_;
    std::optional<QUuid> hover_;
    std::optional<int> citeSentence_;
    std::optional<CitationHover> citeHover_;
    std::optional<int> backToken_;
    QString whyDraft_;
    // The highlights before a highlight command, until the app model hands back the new list.
    std::optional<QSet<QUuid>> whyWaiting_;
    // What was typed for the coming note, whether Return was, and since when it waits.
    QString whyAhead_;
    bool whySaveAhead_ = false;
    double whyWaitingSince_ = 0;
    bool largerFull_ = false;
    int largerIndex_ = 0;
    std::optional<int> pageFigure_;
    std::vector<QString> figureCite_;
    std::shared_ptr<ReaderClock> clock_;
    ReaderTimer pendingClick_;
    std::optional<int> pendingAsk_;
    MarginMarks marks_;
    // What the visible threads were last found from.
    struct VisibleKey {
        quint64 threads = 0;
        quint64 plan = 0;
        std::optional<IndexRange> tokens;
        bool onPage = false;
        bool inChat = false;
        std::optional<QUuid> open;
        MarginShow show = MarginShow::margin;
        MarginSpeak speak = MarginSpeak::ask;
        friend bool operator==(const VisibleKey&, const VisibleKey&) = default;
    };
    std::optional<VisibleKey> visibleKey_;
    std::vector<MarginThread> visible_;
    quint64 planRevision_ = 0;
    std::optional<QUuid> comparing_;
    std::map<QUuid, std::vector<Highlight>> lostHighlights_;
    // Threads whose page is being written: a second press must not file a second page.
    std::set<QUuid> makingPages_;
};

} // namespace lumera
