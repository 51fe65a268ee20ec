#pragma once

#include "project/ProjectPageFacts.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class EmptyPage;
class PageContinue;
class PageHead;
class PageTools;
class ProjectPageHost;

// The content of the project page's scroll view: its parts stacked at the leading edge of
// a column at most `ProjectPageView::widest` wide, at least as tall as the view, over a
// background that lets the chosen rows go when clicked.
class ProjectPageColumn : public QWidget {
    Q_OBJECT
public:
    explicit ProjectPageColumn(ProjectPageHost& host, QWidget* parent = nullptr);

    // Builds or updates the parts for the facts.
    void show(const ProjectPageFacts& facts);
    void setRows(QWidget* rows, int bleed = 0);
    void setBar(QWidget* bar);
    // The tools and the bar cross-fade in their slot: 0 shows the tools, 1 the bar; the
    // one wanted shows from the start of the fade.
    void setBarShare(double share, bool barWanted);
    // The visible height of the page, which the column fills at least.
    void setViewHeight(int height);
    // The height the parts take at `width`.
    int heightAt(int width) const;
    void place();

    PageHead* head() const { return head_; }
    PageContinue* continueCard() const { return next_; }
    PageTools* tools() const { return tools_; }
    EmptyPage* emptyPage() const { return empty_; }
    QWidget* slot() const { return slot_; }

signals:
    void backgroundClicked();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Part {
        QWidget* widget;
        int above;
        int bleed; // points the part reaches beyond the column on each side
        int height; // fixed, or 0 to ask the widget
    };
    std::vector<Part> parts() const;
    static int heightOf(const Part& part, int width);

    QPointer<ProjectPageHost> host;
    PageHead* head_ = nullptr;
    PageContinue* next_ = nullptr;
    QWidget* slot_ = nullptr;
    PageTools* tools_ = nullptr;
    QPointer<QWidget> bar;
    QPointer<QWidget> rows;
    int rowsBleed = 0;
    EmptyPage* empty_ = nullptr;
    bool holds = false;
    int viewHeight = 0;
    double barShare = 0;
    bool barIsWanted = false;
};

} // namespace lumera
