#pragma once

#include "hub/ColumnStrips.h"
#include "hub/HubLayout.h"
#include "hub/HubPaletteView.h"

#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

class DeskLight;
class DropHighlight;
class EmptyPane;
class HubAlertsView;
class HubMarginHost;
class HubSourcePaneHost;
class HubChrome;
class HubColumn;
class HubController;
class HubModel;
class HubProjectViews;
class HubSheetBar;
class Sidebar;
class SidebarPeek;
class HubSidebarHost;
class HubWindow;
class WindowDragArea;

// The root of the hub window: the desk light behind, the row of columns (sidebar, folded
// rail, sheet column with its bar and centre column, companion), and above them the
// chrome, the palette and the drop highlight. It reports the window's width to the model
// and takes dropped files. Every width comes from the model.
class HubView : public QWidget {
    Q_OBJECT
public:
    HubView(HubModel& model, HubController& actions, QWidget* parent = nullptr);

    // The hub window with this view as its content and its hooks on the controller.
    static HubWindow* makeWindow(HubModel& model, HubController& actions);

    // What the window's drop does with file locations and the current project; answers
    // whether the drop was taken. Set by the application.
    std::function<bool(const QList<QUrl>&, const std::optional<QUuid>&)> receiveDrop;
    // The notice and import queue the centre column shows; fed by the application.
    ColumnStrips& strips() { return columnStrips; }

    // The rectangles of the row of columns for the model's present state.
    HubLayout::Columns targetColumns() const;
    bool dropTargeted() const { return targeted; }
    HubPaletteView* paletteView() const { return palette; }
    // The centre and companion columns that the application's places fill.
    QWidget* centreColumn() const;
    QWidget* companionColumn() const;
    // The project page of project and folder places.
    HubProjectViews* projectViews() const { return projects; }
    // The sidebar over the page while the panes fold; none while it does not peek.
    SidebarPeek* sidebarPeek() const;
    // The application's card of what a capture or highlight did, drawn in the window's top
    // layer, under the palette: at the bottom trailing corner, 12 in from both edges, sized
    // by its own size hint. Shown and hidden by its owner; placed again by placeCard().
    void setCard(QWidget* card);
    void placeCard();
    static constexpr int cardInset = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Look {
        bool sidebar = false;
        bool companion = false;
        bool folding = false;
        bool peek = false; // the page moves over beside the peeking sidebar
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;
    void relayout(bool animate);
    void place(const HubLayout::Columns& columns);
    void placeSheetBar();
    void followPeek(bool folding);
    void followPalette();
    void setTargeted(bool on);

    HubModel& model;
    HubController& actions;
    ColumnStrips columnStrips;
    DeskLight* desk;
    HubSidebarHost* sidebarHost;
    Sidebar* sidebar;
    WindowDragArea* sidebarDrag;
    EmptyPane* rail;
    QWidget* sheet;
    HubSheetBar* sheetBar;
    HubColumn* column;
    EmptyPane* companion;
    WindowDragArea* companionDrag;
    HubChrome* chrome;
    DropHighlight* drop;
    QPointer<SidebarPeek> peek;
    QPointer<HubPaletteView> palette;
    QPointer<QWidget> card;
    HubAlertsView* alerts = nullptr;
    HubProjectViews* projects = nullptr;
    HubSourcePaneHost* sourcePanes = nullptr;
    HubMarginHost* marginHost = nullptr;
    Look laidOut;
    HubLayout::Columns shownColumns;
    double shownLeading = 0;
    QPointer<QVariantAnimation> moving;
    bool targeted = false;
};

} // namespace lumera
