/*
 * Stacks the parts of a project page in one column and sizes the column to hold them. New facts
 * create, update or delete parts, after which the column lays itself out; new rows, a new bar, a
 * resize or a layout request lead to the same pass. Measuring and placing walk the same list of
 * parts, so the two agree on order and gaps. The fade between tools and bar is remembered, so that
 * a part arriving later takes up the current state.
 */
#include "project/ProjectPageColumn.h"

#include "project/PageRowLabels.h"

#include "project/EmptyPage.h"
#include "project/PageHead.h"
#include "project/PageHeadContinue.h"
#include "project/PageTools.h"
#include "project/ProjectPageView.h"
#include "project/ProjectPageHost.h"
#include "style/WidgetEffect.h"

#include <QEvent>
#include <QMouseEvent>

namespace lumera {

namespace {

// A part on its way in shows from the start of its fade; one on its way out until the end.
void setOpacity(QWidget* widget, double opacity, bool wanted) {
    // The tools and the bar may not exist yet when a share is set.
    if (!widget) return;
    // A whole part draws without the effect's extra pass.
    WidgetEffect::of(widget).setOpacity("shown", opacity);
    widget->setVisible(wanted || opacity > 0);
}

} // namespace

ProjectPageColumn::ProjectPageColumn(ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), host(&host) {
    setObjectName(QStringLiteral("ProjectPageColumn"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The slot exists from the start, so a bar can be set before the first facts arrive.
    slot_ = new QWidget(this);
    slot_->setObjectName(QStringLiteral("PageBarSlot"));
}

void ProjectPageColumn::show(const ProjectPageFacts& facts) {
    if (!host) return;
    if (!head_) {
        head_ = new PageHead(facts, *host, this);
        // A child made after its parent is on screen stays hidden until it is shown itself.
        head_->QWidget::show();
    } else {
        head_->setFacts(facts);
    }

    const auto next = facts.next();
    if (next) {
        const QString left = minutesLabel(PageRowLabels::minutesLeft(next->document)) +
                             (next->resume ? QStringLiteral(" left") : QString());
        if (!next_) {
            next_ = new PageContinue(*next, left, this);
            // Connected once per card: the document is read at the click, so a card updated by
            // setNext() opens its current one.
            QPointer<ProjectPageHost> to = host;
            connect(next_, &PageContinue::clicked, this, [this, to] {
                if (to && next_) to->openSummary(next_->next().document);
            });
            next_->QWidget::show();
        } else {
            next_->setNext(*next, left);
        }
    } else if (next_) {
        delete next_;
        next_ = nullptr;
    }

    // Set before the parts are touched, since setRows() and parts() go by it too.
    holds = facts.holdsAnything();
    if (holds) {
        delete empty_;
        empty_ = nullptr;
        if (!tools_) {
            tools_ = new PageTools(facts, *host, slot_);
        } else {
            tools_->setFacts(facts);
        }
        slot_->QWidget::show();
        if (rows) rows->show();
    } else {
        slot_->hide();
        if (rows) rows->hide();
        // The empty page's words and buttons depend only on the page's place.
        if (!empty_) {
            empty_ = new EmptyPage(facts, *host, this);
            empty_->QWidget::show();
        }
    }
    // Tools made just now know nothing of a fade or a choice already standing, so the last share
    // is applied again.
    setBarShare(barShare, barIsWanted);
    place();
}

// Deletes the rows held so far, so `view` must not be those same rows. setParent() hides a widget,
// which is why visibility is set after it; before any facts have come the rows stay hidden.
void ProjectPageColumn::setRows(QWidget* view, int bleed) {
    delete rows;
    rows = view;
    rowsBleed = bleed;
    if (rows) {
        rows->setParent(this);
        rows->setVisible(holds);
    }
    place();
}

void ProjectPageColumn::setBar(QWidget* view) {
    delete bar;
    bar = view;
    if (bar) bar->setParent(slot_);
    setBarShare(barShare, barIsWanted);
    place();
}

// At share 0.25 with the bar wanted, the tools stand at 0.75 and the bar at 0.25, both visible. At
// share 1 the tools reach 0 unwanted and are hidden.
void ProjectPageColumn::setBarShare(double share, bool barWanted) {
    barShare = share;
    barIsWanted = barWanted;
    // Without a bar to show the tools stay.
    setOpacity(tools_, bar ? 1 - share : 1, !bar || !barWanted);
    setOpacity(bar, bar ? share : 0, bar && barWanted);
}

void ProjectPageColumn::setViewHeight(int height) {
    if (height == viewHeight) return;
    viewHeight = height;
    place();
}

// The stacking order from top to bottom, with just the parts that exist now. An empty page leaves
// out slot and rows.
std::vector<ProjectPageColumn::Part> ProjectPageColumn::parts() const {
    std::vector<Part> all;
    if (head_) all.push_back({head_, 0, PageTitle::bleed, 0});
    if (next_) all.push_back({next_, ProjectPageView::continueAbove, 0, 0});
    if (holds) {
        all.push_back({slot_, ProjectPageView::slotAbove, 0, ProjectPageView::slotHeight});
        if (rows) all.push_back({rows, ProjectPageView::rowsAbove, rowsBleed, 0});
    } else if (empty_) {
        all.push_back({empty_, ProjectPageView::emptyAbove, 0, 0});
    }
    return all;
}

// A fixed height wins, then the height for the width, and the size hint comes last.
int ProjectPageColumn::heightOf(const Part& part, int width) {
    if (part.height > 0) return part.height;
    if (part.widget->hasHeightForWidth()) return part.widget->heightForWidth(width);
    return part.widget->sizeHint().height();
}

int ProjectPageColumn::heightAt(int width) const {
    // A width of 1000 would leave 910, so the cap of 780 applies; a width of 600 leaves 510.
    const int inner = std::min(ProjectPageView::widest, width - ProjectPageView::leading - ProjectPageView::trailing);
    int y = ProjectPageView::top;
    for (const Part& part : parts()) y += part.above + heightOf(part, inner + 2 * part.bleed);
    return y + ProjectPageView::bottom;
}

void ProjectPageColumn::place() {
    const int inner = std::max(1, std::min(ProjectPageView::widest,
                                           width() - ProjectPageView::leading - ProjectPageView::trailing));
    int y = ProjectPageView::top;
    for (const Part& part : parts()) {
        y += part.above;
        const int wide = inner + 2 * part.bleed;
        const int tall = heightOf(part, wide);
        int partWidth = wide;
        // The continue card takes only the width its line needs.
        if (part.widget == next_) partWidth = std::min(wide, next_->sizeHint().width());
        // A bleed of 10 starts the part 10 points further left and makes it 20 wider, so its
        // content still lines up with the column.
        part.widget->setGeometry(ProjectPageView::leading - part.bleed, y, partWidth, tall);
        y += tall;
    }
    // The tools and the bar fill the slot's width, centred in its height.
    for (QWidget* inSlot : {static_cast<QWidget*>(tools_), bar.data()}) {
        if (!inSlot) continue;
        // Done after the loop above, which gives the slot its width. A tool row 30 high sits 4
        // below the slot's top.
        const int tall = std::min(ProjectPageView::slotHeight, inSlot->sizeHint().height());
        inSlot->setGeometry(0, (ProjectPageView::slotHeight - tall) / 2, slot_->width(), tall);
    }
    const int needed = std::max(viewHeight, y + ProjectPageView::bottom);
    // A new fixed height resizes the column, which leads back here through resizeEvent(); the
    // comparison ends that round.
    if (height() != needed) setFixedHeight(needed);
}

bool ProjectPageColumn::event(QEvent* event) {
    // A part changed its size: the column lays itself out again.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

void ProjectPageColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Reached only where no row, button or field took the press.
void ProjectPageColumn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit backgroundClicked();
    QWidget::mousePressEvent(event);
}

} // namespace lumera
