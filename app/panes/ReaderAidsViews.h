#pragma once

class QWidget;

namespace lumera {

class ReaderSession;

// The reading aids' views, which live in the room above the panes: the hub hands the
// reading panes one maker of them, and the panes place what it makes. Each view reads and
// drives the session it is made for; a null maker shows no aids.
class ReaderAidsViews {
public:
    virtual ~ReaderAidsViews() = default;

    // The rail of the three aids: a column beside the page, or a row (`row`).
    virtual QWidget* rail(ReaderSession& session, bool row, QWidget* parent) const = 0;
    // The compact aids button for the page's foot, which opens the aids panel.
    virtual QWidget* aidsButton(ReaderSession& session, QWidget* parent) const = 0;
    // The guide's pace and speed controls for the page's foot.
    virtual QWidget* paceControls(ReaderSession& session, QWidget* parent) const = 0;
    // The speed-read stage that takes the page's place; none leaves the column's room empty.
    virtual QWidget* speedStage(ReaderSession&, QWidget*) const { return nullptr; }
};

} // namespace lumera
