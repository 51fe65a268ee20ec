#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QScrollArea;

namespace lumera {

class Later;
class ReaderButton;
class ReadingPanesHost;
class TakeawayRow;

// "Finished · 1,234 words · 2:05 min" and the parts the end screens share.
namespace EndFigures {
// Minutes and seconds of reading, "%d:%02d", halves away from zero, never below 0.
QString minutesText(double seconds);
// The reading time as the end screens show it, with its unit: "0:02 min".
QString readingTime(double seconds);
QString takeawaysLine(const ReaderSession& session);
QString finishedLine(const ReaderSession& session);
} // namespace EndFigures

// The takeaways of a document read to its end, with Done and "Read again".
class TakeawaysScreen : public QWidget {
    Q_OBJECT
public:
    explicit TakeawaysScreen(ReaderSession& session, QWidget* parent = nullptr);
    ~TakeawaysScreen() override;
    int rowCount() const { return int(rows_.size()); }
    QWidget* row(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshRows();

    QPointer<ReaderSession> session_;
    std::unique_ptr<Later> later_;
    QScrollArea* scroll_;
    std::vector<TakeawayRow*> rows_;
    bool shown_ = false;
};

// The closing card: the title, the figures, and Next, "Read again" and the way back.
class FinishedCard : public QWidget {
    Q_OBJECT
public:
    FinishedCard(ReaderSession& session, ReadingPanesHost* host, QWidget* parent = nullptr);
    ReaderButton* nextButton() const { return next_; }
    ReaderButton* againButton() const { return again_; }
    ReaderButton* backButton() const { return back_; }
    // "Read again" leads when no next document is offered.
    bool againLeads() const { return !next_; }

private:
    QPointer<ReaderSession> session_;
    ReadingPanesHost* host_;
    ReaderButton* next_ = nullptr;
    ReaderButton* again_ = nullptr;
    ReaderButton* back_ = nullptr;
};

} // namespace lumera
