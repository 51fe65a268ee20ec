#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

// The line above the page like a printed book's running head: which section (or chapter
// and section) the words on screen belong to, its title, and the time left in it.
class RunningHead : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString number;        // "03 / 12", or the chapter's "4 / 20"; empty without one
        QString title;         // empty while the page shows it
        std::optional<QString> section; // a book section's own title, after "›"
        QString time;          // "3 min left in section", "Section end"
        QString spoken;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // None when no section holds the words on screen.
    static std::optional<Line> line(const ReaderSession& session);
    // The token range the head describes: the words on screen, else the position.
    static TokenRange shownRange(const ReaderSession& session);
    // The titles as they fit in `room` points of the caps style: elided after at least their
    // first word, else nothing, never a bare ellipsis.
    static QString fitted(const QString& titles, double room);

    // The chapter's and the section's titles as drawn in `room` points, each elided on its
    // own so that a long chapter title never leaves its section a bare ellipsis: the shorter
    // keeps its whole width when it needs no more than half, and each keeps at least its
    // first word or is left out (empty).
    struct Titles {
        QString title;
        QString section;
        friend bool operator==(const Titles&, const Titles&) = default;
    };
    static Titles fittedTitles(const QString& title, const std::optional<QString>& section,
                               double room);
    static const QString separator; // between the two titles, in the rule colour

    explicit RunningHead(ReaderSession& session, QWidget* parent = nullptr);
    static constexpr int lineHeight = 30;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ReaderSession> session_;
    std::optional<Line> shown_;
};

} // namespace lumera
