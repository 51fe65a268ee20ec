#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"
#include "margin/MarginTask.h"
#include "reader/ReaderClock.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <map>
#include <optional>

namespace lumera {

class MarginModel;

// Claude reading along: once the reader has rested on a page spot for a moment, the section
// there is asked once for a few second-reader notes, which land as read threads. Which
// sections were asked is remembered here for the margin's life and in the document's
// salience across launches. One per margin model, on the main thread.
class MarginReads : public QObject {
    Q_OBJECT
public:
    enum class Field { waiting, requests, blocked };
    Q_ENUM(Field)

    // How long the reader rests on one page spot before the section is asked.
    static constexpr double restSeconds = 0.6;

    explicit MarginReads(MarginModel& model);

    // The section whose wait runs, scheduled but not yet sent.
    const std::optional<QString>& waiting() const { return waiting_; }
    // The sections whose request runs.
    QSet<QString> requested() const;
    // Why the memory gate refuses reading along now.
    const std::optional<MemoryHold>& blocked() const { return blocked_; }
    const QSet<QString>& asked() const { return asked_; }
    const QSet<QString>& heldBack() const { return heldBack_; }

    // Reading along may run now.
    bool isOn() const;
    // Claude is reading the section the reader is in.
    bool isReading() const;
    // The line the margin shows while the gate refuses reading along.
    std::optional<MarginLine> blockedLine() const;
    void answerBlocked(MarginLine::Answer answer);
    void setSpeak(MarginSpeak speak);
    // Asks the gate whether reading along may send; runs `then` once it knows.
    void checkBlocked(std::function<void()> then = {});
    // Schedules reading along for where the reader now is.
    void update();
    void stop();
    // The reader sent the document's credentials anyway: held-back sections are asked again.
    void releaseHeld();
    // The key of the section that holds the reading position.
    std::optional<QString> currentKey() const;

signals:
    void changed(lumera::MarginReads::Field field);

private:
    void setWaiting(std::optional<QString> key);
    void clearWaiting(const QString& key);
    void setBlocked(std::optional<MemoryHold> hold);
    void endRequest(const QString& key, const MarginTask& task);
    bool isReadAlong(const QString& key) const;
    static QCoro::Task<> fire(QPointer<MarginReads> self, QString spot, QString key, MarginTask task);
    static QCoro::Task<> read(QPointer<MarginReads> self, ReadingPlan::Section section, QString key,
                              ReadingPlan plan, ModelConnection connection, MarginTask task);

    QPointer<MarginModel> model_;
    std::shared_ptr<ReaderClock> clock_;
    ReaderTimer timer_;
    std::optional<MarginTask> firing_;
    std::optional<MarginTask> checking_;
    std::optional<QString> scheduledFor_;
    std::optional<QString> waiting_;
    std::map<QString, MarginTask> requests_;
    std::optional<MemoryHold> blocked_;
    QSet<QString> asked_;
    QSet<QString> heldBack_;
};

} // namespace lumera
