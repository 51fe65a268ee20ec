#pragma once

#include "Library/Highlights/MarginThread.h"
#include "Model/Date.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// The words a listed note is shown and read with.
namespace NoteWords {
// "Key", "Check", "Not said" for a note written while reading, else what the thread was:
// "Explained", "Asked", "Figure", "Claude noted", "Chat", "Change".
QString kind(const MarginThread& thread);
// What a screen reader says of a listed note: its kind, the question, the first reply and
// the words it is on.
QString label(const MarginThread& thread);
// "Section 3" where the note's words lie in a plan of more than one section; none else.
std::optional<QString> place(const ReadingPlan& plan, const MarginThread& thread);
} // namespace NoteWords

// One note as the lists show it: its kind and place, the question, the note, and the words
// it is on.
class NoteLines : public QWidget {
    Q_OBJECT
public:
    NoteLines(const MarginThread& thread, const std::optional<QString>& place,
              QWidget* parent = nullptr);
};

// A titled list of a document's notes; a click on one runs `open` with it.
class DocumentNotes : public QWidget {
    Q_OBJECT
public:
    using Place = std::function<std::optional<QString>(const MarginThread&)>;
    using Open = std::function<void(const MarginThread&)>;
    // A note without a place shows its date, its year only when `now` is in another year.
    DocumentNotes(std::vector<MarginThread> threads, Place place, Open open, Date now,
                  QWidget* parent = nullptr);
    // The row of each note, in order.
    const std::vector<QWidget*>& rows() const { return rows_; }

private:
    std::vector<MarginThread> threads_;
    std::vector<QWidget*> rows_;
};

// The document's notes in the companion column beside the overview, scrolling on their
// own; each row carries the accent rule at its edge. Nothing at all without notes.
class MarginNotesList : public QWidget {
    Q_OBJECT
public:
    MarginNotesList(std::vector<MarginThread> threads, DocumentNotes::Place place,
                    DocumentNotes::Open open, QWidget* parent = nullptr);
    const std::vector<QWidget*>& rows() const { return rows_; }

private:
    std::vector<MarginThread> threads_;
    std::vector<QWidget*> rows_;
};

// The small count of a document's notes: an icon and a number; nothing below one.
class NoteCount : public QWidget {
    Q_OBJECT
public:
    explicit NoteCount(int count, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
};

} // namespace lumera
