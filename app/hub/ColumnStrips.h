#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// What the import strip shows of the import queue.
struct ImportStripState {
    struct Failure {
        qint64 id = 0;
        QString name;   // the file name
        QString detail; // why it failed; may be empty
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    QString status; // the queue's status line
    bool running = false;
    bool stopping = false;
    bool showsList = false;
    int pendingOrStopped = 0;
    std::vector<Failure> failures;
    bool hasItems = false;

    friend bool operator==(const ImportStripState&, const ImportStripState&) = default;
};

// The strip's controls for a state of the queue.
struct ImportStripControls {
    enum class ListToggle { none, failed, hide };

    bool spinner = false;
    ListToggle listToggle = ListToggle::none;
    std::optional<QString> stop; // "Stop", or "Stopping" while a stop is asked
    bool stopEnabled = false;
    bool resume = false;
    bool clear = false;

    static ImportStripControls of(const ImportStripState& state);
    friend bool operator==(const ImportStripControls&, const ImportStripControls&) = default;
};

// The floating strips of the centre column, stacked at its foot: the secret-hold line, the
// notice and the import queue. The app model puts their state here and answers the
// buttons' requests; the strips only draw it.
class ColumnStrips : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& notice() const { return notice_; }
    // A progress line wears no alert mark.
    bool noticeIsProgress() const { return noticeIsProgress_; }
    void setNotice(const std::optional<QString>& notice, bool progress = false);
    const ImportStripState& imports() const { return imports_; }
    void setImports(const ImportStripState& state);
    // The kinds of credentials that held a request back, by document.
    const QHash<QUuid, QStringList>& secretHolds() const { return secretHolds_; }
    void setSecretHolds(const QHash<QUuid, QStringList>& holds);

signals:
    void noticeChanged();
    void importsChanged();
    void secretHoldsChanged();
    // Requests from the strips' buttons.
    void dismissNotice();
    void stopImports();
    void resumeImports();
    void clearImports();
    void toggleFailures();
    void pasteText(qint64 item);
    void sendHeld(const QUuid& document);
    void dismissHold(const QUuid& document);

private:
    std::optional<QString> notice_;
    bool noticeIsProgress_ = false;
    ImportStripState imports_;
    QHash<QUuid, QStringList> secretHolds_;
};

} // namespace lumera
