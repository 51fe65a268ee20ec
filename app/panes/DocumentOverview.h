#pragma once

#include "detail/DocumentGo.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace lumera {

class Later;
class ReaderButton;
class ReadingPanesHost;
enum class ReadWithClaudeState;
class SectionRail;
class OverviewRow;

// The overview of an open document without a book outline: its head, the Go button, where
// the reader stopped, one row per section with what was read and what is ahead, and the
// gist.
class DocumentOverview : public QWidget {
    Q_OBJECT
public:
    DocumentOverview(ReaderSession& session, ReadingPanesHost* host, QWidget* parent = nullptr);
    ~DocumentOverview() override;

    // The Go button's title and time ("Begin" · "12 min", "Resume" · "4 min left",
    // "Read section 5").
    static DocumentGo go(const ReaderSession& session);
    // Runs the Go button: the chosen section from its start, else on from the position.
    static void start(ReaderSession& session);
    // A row's time: "3 min left" in ink or the whole section's "8 min".
    struct RowTime {
        QString text;
        bool left = false;
        friend bool operator==(const RowTime&, const RowTime&) = default;
    };
    static RowTime rowTime(const ReaderSession& session, const ReadingPlan::Section& section);

    ReaderButton* goButton() const { return goButton_; }
    QWidget* notes() const { return notes_; }
    // Rows made at once when the overview is built, then on each later turn.
    static constexpr int rowsAtOnce = 24;
    int rowCount() const { return int(rows_.size()); }
    QWidget* row(int index) const;

private:
    void rebuild();
    void addRows(int count);
    void addMoreRows(int count);
    void addRestLater();
    void startRest();
    void addRestInTurns();
    void follow(ReaderSession::Field field);
    void refreshChoice();

    QPointer<ReaderSession> session_;
    ReadingPanesHost* host_;
    ReadWithClaudeState claudeState_{}; // as the gist was built
    std::unique_ptr<Later> later_;
    QScrollArea* scroll_;
    QWidget* column_ = nullptr;
    ReaderButton* goButton_ = nullptr;
    QPointer<QWidget> notes_; // the notes list, when the overview shows one
    std::vector<OverviewRow*> rows_; // one per section, in order, made a few at a time
    int rowsAt_ = 0;                 // the list's place of the first row
    bool restStarted_ = false;       // the rows past the first screenful are on their way
};

} // namespace lumera
