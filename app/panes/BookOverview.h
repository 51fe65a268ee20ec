#pragma once

#include "Reading/BookOutline.h"
#include "panes/ContentsView.h"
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
class ReadingPanesHost;
enum class ReadWithClaudeState;

// The overview of a long document read as a book: its head, the gist, the next sitting,
// the book map and, on request, the chapter list.
class BookOverview : public QWidget {
    Q_OBJECT
public:
    // The height of the chip that begins or resumes the sitting.
    static constexpr double chipHeight = 30;

    BookOverview(ReaderSession& session, BookOutline outline, ReadingPanesHost* host,
                    QWidget* parent = nullptr);
    ~BookOverview() override;

    bool showsContents() const { return showsContents_; }
    std::optional<int> openChapter() const { return openChapter_; }
    // These three redraw once the event loop is free.
    // Opens the chapter list at a chapter and brings its row to the middle.
    void revealContents(int chapter);
    void toggleContents();
    void setOpenChapter(std::optional<int> chapter);
    // The chapter list while it shows.
    ContentsView* contents() const { return contents_; }
    QWidget* notes() const { return notes_; }
    ActionChip* sittingButton() const { return sittingButton_; }
    QWidget* bookMap() const { return map_; }

private:
    void rebuild();
    void scrollToChapter(int chapter);
    // The chapter list outlives the rebuilds of the column around it: its rows follow the
    // reader's place themselves.
    ContentsView* keptContents();
    void fitColumn();

    QPointer<ReaderSession> session_;
    std::unique_ptr<Later> later_;
    BookOutline outline_;
    ReadingPanesHost* host_;
    ReadWithClaudeState claudeState_{}; // as the gist was built
    QScrollArea* scroll_;
    QWidget* column_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QWidget* contentsRow_ = nullptr;
    std::unique_ptr<ContentsModel> contentsModel_;
    QPointer<ContentsView> contents_;
    QPointer<QWidget> notes_; // the notes list, when the overview shows one
    QWidget* map_ = nullptr;
    ActionChip* sittingButton_ = nullptr;
    bool showsContents_ = false;
    std::optional<int> openChapter_;
    bool first_ = true;
};

} // namespace lumera
