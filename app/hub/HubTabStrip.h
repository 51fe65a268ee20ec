#pragma once

#include "hub/ReadingTab.h"
#include "style/AccessibleControl.h"
#include "style/TextStyle.h"

#include <QScrollArea>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;

namespace lumera {

class HubController;
class HubModel;

// One reading tab: its progress ring, title, the time left on hover or off the plain page,
// and a close icon that shows on the current or hovered tab but always keeps its room.
// A screen reader meets the whole tab as one page tab, selected while current, whose press
// selects it and whose "Close" action closes it.
class HubTab : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double height = 42;
    static constexpr double body = 32;
    static constexpr double corner = 8;
    static constexpr double leading = 12;
    static constexpr double ringSide = 12;
    static constexpr double gap = 8;
    static constexpr double closeSide = 16;
    static constexpr double trailingPad = 8;
    // The style of the document's title on the tab.
    static TextStyle titleStyle();

    HubTab(std::shared_ptr<ReadingTab> tab, HubModel& model, QWidget* parent = nullptr);

    ReadingTab& tab() const { return *readingTab; }
    void setTitleWidth(double most);
    // The title's whole width, and the tab's width beside it as it shows now.
    double titleWhole() const;
    // Beside the title: padding, ring, close icon and a time left, with or without the one a
    // hover shows (that one makes the tab wider than its share).
    double besideTitle(bool hovered = true) const;
    // The width the title takes: its whole width, or the most the strip gives it.
    double titleShown() const;
    bool current() const;
    // The wash behind the tab: 0.08 on the current tab, 0.05 on a hovered one.
    static double washOpacity(bool current, bool hovering);

    // A tab the strip's edge would cut is not drawn, nor takes the pointer, until it shows whole.
    void setCut(bool cut);
    bool cut() const { return cutOff; }

    QSize sizeHint() const override;
    // Paints the tab again only when what it shows has changed since it was last painted.
    void refresh();
    // The title and the time left, read afresh as the reader reads.
    QString spokenName() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF closeRect() const;
    void select();
    void closeTab();

    // Everything the tab draws that can change while nothing is said of it.
    struct Look {
        double progress = -1;
        bool finished = false;
        std::optional<QString> timeLeft;
        QString title;
        bool current = false;
        bool folding = false;
        bool hovering = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look look() const;

    std::shared_ptr<ReadingTab> readingTab;
    HubModel& model;
    std::optional<Look> painted;
    double titleMost = 64;
    bool hovering = false;
    bool pressedClose = false;
    bool cutOff = false;
};

// The open reading tabs in tab order, sharing the strip's width evenly and scrolling
// sideways when they do not fit; the current tab is kept in view.
class HubTabStrip : public QScrollArea {
    Q_OBJECT
public:
    HubTabStrip(HubModel& model, HubController& actions, QWidget* parent = nullptr);

    const std::vector<HubTab*>& tabs() const { return shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void fit();
    void keepCurrentInView();
    // Scrolls to the tab edge nearest `wanted` (the scroll as it stands when none), keeping
    // the tab `keep` whole, and marks the tabs the view's edges cut.
    void settle(std::optional<size_t> keep, std::optional<double> wanted = std::nullopt);
    std::optional<size_t> currentIndex() const;
    // Marks the tabs that the view's edges cut.
    void markCut();
    // The strip's whole width, which the titles share.
    double room() const;

    HubModel& model;
    QWidget* row;
    QHBoxLayout* rowLayout;
    std::vector<HubTab*> shown;
    int wheelRest = 0; // wheel turns not yet a whole tab
};

} // namespace lumera
