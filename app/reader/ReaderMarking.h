#pragma once

#include "Model/Document.h"
#include "Model/Salience.h"
#include "Quiz/ModelConnection.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>

namespace lumera {

class ReaderSession;

// Each reading session's keeper of the summary of its document: decides when to ask Claude
// for the gist and takeaways of the text now open, runs one request at a time per document
// across every tab, stores the result through the session and remembers what failed or was
// held for credentials.
class ReaderMarking : public QObject {
    Q_OBJECT
public:
    // One running request: cancelling it means its answer is not wanted.
    struct Request {
        bool cancelled = false;
    };
    using Outcome = std::variant<Salience, std::exception_ptr>;
    // Asks the model for the document's gist and takeaways and calls `done` once, on the main
    // thread, with the written salience or the error.
    using Summarizer = std::function<void(const Document& document, const ModelConnection& connection,
                                          const QString& model, std::function<void(Outcome)> done)>;
    // The saved Claude Code connection, wrapped as confirmed when asked; none without one.
    using ConnectionLookup = std::function<void(bool confirmed,
                                                std::function<void(std::optional<ModelConnection>)> done)>;

    explicit ReaderMarking(ReaderSession& session);
    ~ReaderMarking() override;

    bool summaryWaiting() const { return summaryWaiting_; }
    std::optional<int> markedAround() const { return markedAround_; }
    const std::set<QString>& failed() const { return failed_; }
    const std::set<QString>& held() const { return held_; }
    // The app model's reset after the reader confirms sending held text: later requests
    // send the text as it stands now with its credentials.
    void forgetHeld();
    bool isAsking(const QString& key) const { return tasks_.count(key) != 0; }

    void askForSummary();
    void cancelAll();
    Salience baseSalience() const;
    bool secretsConfirmed() const;
    void recordFailure(const std::exception_ptr& error, const QString& key);
    QString key() const;

    // Documents whose request runs in any tab.
    static std::set<QString>& asking();

    // Where requests go; the application installs the writers, tests their own.
    static void setSummarizer(Summarizer summarizer);
    static void setConnectionLookup(ConnectionLookup lookup);

signals:
    void summaryWaitingChanged();

private:
    void setSummaryWaiting(bool waiting);
    void finish(const QString& key);

    ReaderSession& session_;
    bool summaryWaiting_ = false;
    std::optional<int> markedAround_;
    std::map<QString, std::shared_ptr<Request>> tasks_;
    std::set<QString> failed_;
    std::set<QString> held_;
    // The content hash of the text the reader confirmed; an edit ends the confirmation.
    std::optional<QString> confirmedText_;
};

} // namespace lumera
