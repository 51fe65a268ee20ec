#pragma once

#include "Library/Highlights/MarginThreadState.h"
#include "margin/MarginTask.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace lumera {

class MarginStoreWrites;
class ReaderClock;
class ReaderHost;
class ReadingPlan;

// The ledger of one open document's margin threads: the threads, what each is doing now and
// the marks of what just arrived. Every change of a thread goes through it; the rules of an
// event are the thread state's, the ledger carries them out and keeps the store in step.
// Main thread only.
class MarginThreads : public QObject {
    Q_OBJECT
public:
    struct Working {
        MarginTask task;
        QString label;
        friend bool operator==(const Working&, const Working&) = default;
    };
    using Activity = std::variant<Working, MarginHold>;

    enum class Field { threads, activity, fresh, newLines };
    Q_ENUM(Field)

    using Host = std::function<ReaderHost*()>;
    using Reply = std::function<void(const QUuid&)>;
    using Change = std::function<void(MarginThread&)>;

    // How long a delivered reply stays marked as new.
    static constexpr double freshSeconds = 4;
    static inline const QString couldNotSave = QStringLiteral("Couldn't save the note: ");
    static inline const QString couldNotRemove = QStringLiteral("Couldn't remove the note: ");

    MarginThreads(Host host, std::shared_ptr<ReaderClock> clock, QObject* parent = nullptr);

    const std::vector<MarginThread>& threads() const { return threads_; }
    // Counts every change to the threads, so that lists made from them know when they went stale.
    quint64 revision() const { return revision_; }
    void setThreads(std::vector<MarginThread> threads);
    const std::map<QUuid, Activity>& activity() const { return activity_; }
    const QSet<QUuid>& fresh() const { return fresh_; }
    void setFresh(QSet<QUuid> fresh);
    const QSet<QUuid>& newLines() const { return newLines_; }
    void setNewLines(QSet<QUuid> lines);
    void setOnReply(Reply onReply) { onReply_ = std::move(onReply); }

    const MarginThread* thread(const QUuid& id) const;
    QSet<QUuid> inHand() const;
    const Activity* activityOf(const QUuid& id) const;

    void add(const MarginThread& thread);
    void append(const MarginThread& thread);
    void update(const QUuid& id, const Change& change);
    void setRange(const std::optional<WordRange>& range, const QUuid& id);
    void remove(const QUuid& id);

    // Makes `work` the thread's one working task; a task working for it before is cancelled.
    void run(const QUuid& id, const MarginTask::Work& work);
    void apply(const MarginThreadState::Event& event, const QUuid& id,
               const std::optional<MarginTask>& task = std::nullopt);
    void type(const QString& text, const QUuid& id);
    // A reply from a task that was cancelled meanwhile is dropped.
    void deliver(const MarginThread::Message& message, const QUuid& id, const MarginTask& from);
    void markFresh(const MarginThread& thread);

    void dismiss(const QUuid& id);
    void dropEmptyHolds();
    void holdUnanswered();
    // Threads held as unanswered take `hold` instead: the reason nothing can answer them now.
    void explainUnanswered(const MarginHold& hold);
    // Cancels every working task and returns them; `holding` leaves their threads held as
    // unanswered.
    std::vector<MarginTask> stopAll(bool holding);
    void settle(const ReadingPlan& plan);
    void save(const QUuid& id);

    // No store write waits or runs.
    bool writesIdle() const;

signals:
    void changed(lumera::MarginThreads::Field field);

private:
    int indexOf(const QUuid& id) const;
    void cancelWork(const QUuid& id);
    void expire(const QUuid& message, const QUuid& thread);

    Host host_;
    std::shared_ptr<ReaderClock> clock_;
    MarginStoreWrites* writes_;
    void threadsChanged();

    std::vector<MarginThread> threads_;
    quint64 revision_ = 0;
    std::map<QUuid, Activity> activity_;
    QSet<QUuid> fresh_;
    QSet<QUuid> newLines_;
    Reply onReply_;
};

} // namespace lumera
