#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/Project.h"
#include "Library/Projects/SourceFreshness.h"
#include "Library/Store/LibraryEntry.h"
#include "Pages/Citations/PageFreshness.h"
#include "Platform/Calendar.h"
#include "detail/DocumentProperties.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

class DocumentDetailHost;
class StyledLabel;

// What the facts under a document's title are made from.
struct FactsInput {
    LibrarySummary summary;
    std::optional<int> sections;
    std::optional<Document> page; // the document itself when it is a written page
    std::optional<PageFreshness> freshness;
    std::optional<SourceFreshness::State> sourceState;
    std::optional<Source> recordedSource;
    int notes = 0;
};

// The words of the facts, worked out from their inputs alone.
namespace FactsText {

// "Article", "PDF", "Markdown", "Document", "AI chat", "Note", "Page".
QString typeLabel(const Source& source);
// "1 word", "12,345 words" (grouped for the reader's locale).
QString length(int words);
// "Added today", "Opened yesterday": the caps style shows it in capitals.
QString dateFact(const LibrarySummary& summary, const Date& now, const Calendar& calendar);
// Type · length · date, then the highlights when there are any.
QString line(const LibrarySummary& summary, int highlights, const Date& now,
             const Calendar& calendar);
// "1 note ↓", "3 notes ↓".
QString notesLabel(int notes);
// A written page none of whose claims checked out, or a file changed, gone or unreachable.
std::optional<QString> alertLine(const FactsInput& input, const Calendar& calendar);
// Where the document came from: a written page's writer and reading, else its kind and place.
QString fromLine(const FactsInput& input);
// The project and folder path that hold the document; empty when none does.
QString projectLine(const QUuid& document, const std::vector<Project>& projects);
// Sections, Citations, cited sources, Source, From, Project: the rows whose condition holds.
std::vector<DetailProperty> detailRows(const FactsInput& input, const std::vector<Project>& projects,
                                       const Calendar& calendar);
// The highlights of `document` among `highlights`.
int highlightCount(const QUuid& document, const std::vector<Highlight>& highlights);

} // namespace FactsText

// The block of facts under a document's title: the facts line with the notes count and the
// "More" toggle, an alert line when something needs the reader's attention, and the detail
// rows while the window's heads are unfolded.
class DocumentFacts : public QWidget {
    Q_OBJECT
public:
    // Without `onNotes` the notes count is not shown; without a host nothing is unfolded
    // and the highlights are not counted.
    DocumentFacts(const FactsInput& input, DocumentDetailHost* host, std::function<void()> onNotes,
                  QWidget* parent = nullptr);

    QString factsText() const;
    std::optional<QString> alert() const;
    bool showsDetails() const;

private:
    StyledLabel* facts = nullptr;
    StyledLabel* alertLabel = nullptr;
    QWidget* details = nullptr;
};

} // namespace lumera
