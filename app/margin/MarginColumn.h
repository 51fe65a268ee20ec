#pragma once

#include "Reading/WordRange.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QScrollArea;
class QVariantAnimation;

namespace lumera {

class MarginChatView;
class MarginItemView;
class MarginNote;
class MarginPill;
class MarginModel;
class MarginStack;
class MarginTopFade;

// The margin column beside the reading page: Claude's notes and the margin's lines, each at
// the height of its words, in a scrolling notes area laid out by the margin stack. It tells
// the margin model where every note and its mark stand and which part of the column shows,
// offers pills to notes scrolled out of view or landed elsewhere, and brings a focused note
// into view. Its top lies 52 below the top of the window, under the hub's bar.
class MarginColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr double barHeight = 52;
    static constexpr double stackTop = 8;
    static constexpr double hintAnchor = 66;
    static constexpr double comfortTop = 60;
    static constexpr double comfortBottom = 24;
    static inline const QString selectHint = QStringLiteral("Select words to ask.");
    // Cards made in one turn of the event loop: at least this many, then more while the turn
    // has taken under the budget.
    static constexpr size_t cardsAtOnce = 4;
    static constexpr qint64 cardsBudgetMs = 6;

    explicit MarginColumn(MarginModel& margin, QWidget* parent = nullptr);
    ~MarginColumn() override;

    MarginModel* margin() const { return margin_; }
    // The views the column shows, for tests: the card of a thread, the head slot.
    MarginNote* card(const QUuid& id) const;
    QWidget* headView() const { return head_; }
    // The chat, shown in place of the notes while the margin is in chat.
    MarginChatView* chatView() const { return chat_; }
    // The view of a placed item ("shape …", "why …", "read …"), when it shows.
    MarginItemView* itemView(const QString& id) const;
    MarginPill* abovePill() const { return above_; }
    MarginPill* belowPill() const { return below_; }
    MarginPill* landedPill() const { return landed_; }
    double scrolled() const;
    void scrollTo(double offset);
    double stackOpacity() const;

    // Where a thread's note wishes to stand in the notes area: from the top of its words'
    // first line in the window, less the bar, less 2; 8 without words on the page.
    static double noteAnchor(const std::optional<double>& firstLineTop, double areaTop = barHeight);
    // The pill titles: "1 note above", "2 notes below".
    static QString offViewTitle(size_t count, bool above);
    // The scroll offset that brings a note's frame (in the window) into the comfortable band
    // of a column of height `height` scrolled by `scrolled`.
    static double bringTarget(const QRectF& frame, double scrolled, double height, double areaTop = barHeight);
    // The top of the notes area in the window: under the bar, and under the window's menu
    // bar when it has one.
    double areaTop() const;
    // Lays the column out again now and reports the frames.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void makeCards(std::vector<std::pair<QUuid, double>> unmade);
    void followChat();
    void syncItems();
    void fit();
    void report();
    void reportViewport();
    void followPills();
    void followOpacity();
    void setStackOpacity(double opacity);
    void followFocusKey();
    void bringStep(int generation, bool again);
    void jump(bool above);
    QString focusKey() const;
    std::optional<double> firstLineTop(const QUuid& id) const;
    std::optional<double> firstLineTop(const WordRange& words) const;
    void scheduleRefresh();

    QPointer<MarginModel> margin_;
    QScrollArea* scroll_;
    QWidget* notes_;
    MarginStack* stack_;
    QWidget* head_ = nullptr;
    QString headKey_;
    MarginChatView* chat_ = nullptr;
    std::map<QUuid, MarginNote*> cards_;
    std::map<QString, MarginItemView*> items_;
    MarginPill* above_;
    MarginPill* below_;
    MarginPill* landed_;
    MarginTopFade* fade_;
    double stackOpacity_ = 1;
    QPointer<QVariantAnimation> dimming_;
    QString shownFocusKey_;
    int bringGeneration_ = 0;
    // The stack's measure generation the last layout saw: a layout request after it means a
    // child asked for other room.
    int measuredGeneration_ = -1;
    bool refreshQueued_ = false;
    bool cardsQueued_ = false;
    bool inRefresh_ = false;
};

} // namespace lumera
