#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QGridLayout;

namespace lumera {

// Whether Claude can read along now: Read with AI is off, it is on but no Claude program is
// connected, or one is.
enum class ReadWithClaudeState { off, nothingConnected, connected };

// One labelled value of a document; `marked` puts Claude's mark before a value of Claude's,
// pulsing while `working`.
struct DetailProperty {
    QString label;
    QString value;
    bool marked = false;
    bool working = false;
    bool compact = true;
    friend bool operator==(const DetailProperty&, const DetailProperty&) = default;
};

// A two-column grid of labelled values, labels first; compact rows sit tighter, in the
// smaller type, and keep one more line of value.
class DetailProperties : public QWidget {
    Q_OBJECT
public:
    DetailProperties(bool compact, const std::vector<DetailProperty>& rows,
                     QWidget* parent = nullptr);
    int rowCount() const { return count; }

private:
    int count = 0;
};

// A document's gist split into the question it answers and the answer, under "Claude's
// framing" on a written page; or, while there is no gist, one waiting line.
class DocumentGist : public QWidget {
    Q_OBJECT
public:
    DocumentGist(const std::optional<QString>& gist, bool framing,
                 const std::optional<QString>& waiting, QWidget* parent = nullptr);
    // The line in place of a missing gist: none while Claude can read along.
    static std::optional<QString> waitingLine(ReadWithClaudeState state);
    // Nothing to show: no gist and nothing to say about it.
    bool empty() const { return empty_; }

private:
    bool empty_ = true;
};

// "Read with AI" off, else whether a usable claude program is known; nothing cached.
ReadWithClaudeState readWithClaudeState(bool readsWithClaude, bool programFound);

} // namespace lumera
