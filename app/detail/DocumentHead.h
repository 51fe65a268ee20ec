#pragma once

#include "detail/DocumentFacts.h"
#include "reader/ReaderSession.h"
#include "style/TextStyle.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace lumera {

class ChangedClaims;
class DocumentDetailHost;
class DocumentFacts;

// The head of an open document's overview: its title and, for a written page, the question
// it answers; the facts with their folding details; and, when the page's sources changed
// since it was written, the changed claims, each of which opens in the source pane.
class DocumentHead : public QWidget {
    Q_OBJECT
public:
    // The notes count of the facts: how many notes the margin holds (the library's count
    // when not given) and where a click on it goes (no count is shown without it).
    struct Notes {
        std::optional<int> count;
        std::function<void()> go;
    };

    // Without a host the head stands alone: the entry's own summary, nothing unfolded.
    DocumentHead(ReaderSession& session, DocumentDetailHost* host, Notes notes = {},
                 QWidget* parent = nullptr);

    // What the head shows of the session: the library's row for it (else the entry's own
    // summary), the plan's sections, the page, its freshness and the file's.
    static FactsInput input(const ReaderSession& session, const DocumentDetailHost* host);
    // The fields of the session the head shows; a view holding a head redraws on them.
    static bool shows(ReaderSession::Field field);
    static bool shows(SessionHighlights::Field field);
    static bool shows(SourcePaneModel::Field field);
    // The styles of the document's title and of the question a written page answers.
    static TextStyle titleStyle();
    static TextStyle questionStyle();

    DocumentFacts* facts() const { return facts_; }
    ChangedClaims* changedClaims() const { return changed_; }

private:
    // Made again when the window's lists or the fold change.
    void build();

    QPointer<ReaderSession> session;
    DocumentDetailHost* host;
    Notes notes;
    QWidget* body = nullptr;
    DocumentFacts* facts_ = nullptr;
    ChangedClaims* changed_ = nullptr;
};

} // namespace lumera
