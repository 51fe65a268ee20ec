#pragma once

#include "Reading/BookOutline.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <optional>
#include <vector>

namespace lumera {

class ReaderSession;

// The chapter list of a long document as a tree: part headings hold their chapters, and
// numbered chapters hold their sections. Each row knows what is read, what is current and
// the minutes it takes; a move of the reader's place changes only the rows it touches.
class ContentsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { part, chapter, section };
    enum Role {
        KindRole = Qt::UserRole + 1,
        NumberRole,    // a chapter's number; none for unnumbered chapters and other rows
        MinutesRole,   // "12 min", or "4 min left" in the section being read
        ReadRole,      // read to its end
        CurrentRole,   // holds the reader's place
        OpenRole,      // a numbered chapter whose sections show
        ProgressRole,  // how much of a chapter is read, 0 to 1
        SubtitleRole,  // a part's own title when it differs from its label
        ActionRole,    // "Begin" or "Resume" on the current section
        GapAboveRole,  // room before the row: an unparted chapter after a part
        GapBelowRole,  // room after an open chapter's last row
    };

    ContentsModel(ReaderSession& session, BookOutline outline, std::optional<int> open,
                  QObject* parent = nullptr);

    const BookOutline& outline() const { return outline_; }
    std::optional<int> openChapter() const { return open_; }
    // Shows the sections of a numbered chapter, or of none.
    void setOpenChapter(std::optional<int> chapter);
    // Reads the reader's place again and tells the views of the rows that changed.
    void refresh();

    Kind kind(const QModelIndex& index) const;
    // The chapter of a chapter or section row; -1 for a part.
    int chapterOf(const QModelIndex& index) const;
    // The section's index within its chapter; -1 for other rows.
    int sectionOf(const QModelIndex& index) const;
    QModelIndex chapterIndex(int chapter) const;
    QModelIndex sectionIndex(int chapter, int section) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void openChapterChanged(std::optional<int> chapter);

private:
    struct Row {
        Kind kind;
        int part = -1;
        int chapter = -1;
        int section = -1;
        int parent = -1; // the row holding this one; -1 at the top
        int place = 0;   // its position among its parent's rows
        std::vector<int> children;
    };
    // What follows the reader's place.
    struct Look {
        QString minutes;
        bool read = false;
        bool current = false;
        double progress = 0;
        QString action;
        friend bool operator==(const Look&, const Look&) = default;
    };

    void build();
    std::vector<Look> looks() const;
    QModelIndex indexOf(int row) const;
    const Row* rowAt(const QModelIndex& index) const;
    double gapBelow(const Row& row) const;

    QPointer<ReaderSession> session_;
    BookOutline outline_;
    std::optional<int> open_;
    std::vector<Row> rows_;
    std::vector<int> top_;
    std::vector<int> chapterRows_; // the row of each chapter
    std::vector<Look> looks_;
    int pace_ = 0;
};

} // namespace lumera
