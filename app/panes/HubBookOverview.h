#pragma once

#include "Reading/BookOutline.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace lumera {

class ActionChip;
class Later;
class HubContents;
class ReadingPanesHost;
enum class ReadWithClaudeState;

// The overview of a long document read as a book: its head, the gist, the next sitting,
// the book map and, on request, the chapter list.
class HubBookOverview : public QWidget {
    Q_OBJECT
public:
    HubBookOverview(ReaderSession& session, BookOutline outline, ReadingPanesHost* host,
                    QWidget* parent = nullptr);
    ~HubBookOverview() override;

    bool showsContents() const { return showsContents_; }
    std::optional<int> openChapter() const { return openChapter_; }
    // These three redraw once the event loop is free.
    // Opens the chapter list at a chapter and brings its row to the middle.
    void revealContents(int chapter);
    void toggleContents();
    void setOpenChapter(std::optional<int> chapter);
    HubContents* contents() const { return contents_; }
    QWidget* notes() const { return notes_; }
    ActionChip* sittingButton() const { return sittingButton_; }
    QWidget* bookMap() const { return map_; }

private:
    void rebuild();
    void scrollToChapter(int chapter);

    QPointer<ReaderSession> session_;
    std::unique_ptr<Later> later_;
    BookOutline outline_;
    ReadingPanesHost* host_;
    ReadWithClaudeState claudeState_{}; // as the gist was built
    QScrollArea* scroll_;
    QWidget* column_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* contentsRow_ = nullptr;
    HubContents* contents_ = nullptr;
    QPointer<QWidget> notes_; // the notes list, when the overview shows one
    QWidget* map_ = nullptr;
    ActionChip* sittingButton_ = nullptr;
    bool showsContents_ = false;
    std::optional<int> openChapter_;
    bool first_ = true;
};

// The chapter list of a long document: part headings, chapters with their times and what
// is read, and the sections of the open chapter.
class HubContents : public QWidget {
    Q_OBJECT
public:
    HubContents(ReaderSession& session, const BookOutline& outline, std::optional<int> open,
                QWidget* parent = nullptr);
    // The row of a chapter, for scrolling to it.
    QWidget* chapterRow(int chapter) const;
    // The section rows of the open chapter, in order.
    std::vector<QWidget*> sectionRows() const { return sectionRows_; }

signals:
    void openChanged(std::optional<int> chapter);

private:
    std::vector<QWidget*> chapterRows_;
    std::vector<QWidget*> sectionRows_;
};

} // namespace lumera
