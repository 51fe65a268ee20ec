/*
 * Lays widgets out in one column, each as near its anchor as the others allow without overlap.
 * arrange does this on plain numbers in three passes; MarginStack feeds it the measured heights of
 * the shown items and maps the tops back to item indexes. The height asked for and the places
 * given both come from arrangement, so they agree for the same width.
 */
#include "margin/MarginStack.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumera {

namespace MarginArrangement {

Result arrange(const std::vector<double>& anchors, const std::vector<double>& heights,
               double height, double top) {
    const size_t count = std::min(anchors.size(), heights.size());
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indexes, not values, so the tops come back in the caller's order. The sort is stable,
    // so children with equal anchors keep the order they were added in.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return anchors[a] < anchors[b]; });

    Result result;
    result.tops.assign(count, 0);
    double bottom = top;
    // First downwards: each child sits at its anchor or, if that is taken, below the one before.
    // Were the gap 8, anchors 10 and 20 with heights of 30 would give tops 10 and 48.
    for (size_t i : order) {
        result.tops[i] = std::max(anchors[i], bottom);
        bottom = result.tops[i] + heights[i] + gap;
    }
    double limit = height - bottomInset;
    // Then upwards from the foot: a child that reaches past the limit moves up and pushes the ones
    // above it only as far as needed.
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        result.tops[*at] = std::min(result.tops[*at], limit - heights[*at]);
        limit = result.tops[*at] - gap;
    }
    // Again downwards, so the top inset wins when the children do not fit.
    bottom = top;
    for (size_t i : order) {
        result.tops[i] = std::max(result.tops[i], bottom);
        bottom = result.tops[i] + heights[i] + gap;
    }
    // Includes one gap after the last child. Without children it is simply the top inset.
    result.bottom = bottom;
    return result;
}

} // namespace MarginArrangement

MarginStack::MarginStack(double height, double top, QWidget* parent)
    : QLayout(parent), height_(height), top_(top) {
    setContentsMargins(0, 0, 0, 0);
}

MarginStack::~MarginStack() {
    // The layout owns its items, so they are deleted here. A widget item does not own its widget,
    // which stays with its parent.
    for (auto& entry : items_)
        delete entry.item;
}

void MarginStack::addWidget(QWidget* widget, double anchor) {
    // Puts the widget under the layout's parent widget, as QLayout expects before an item for it
    // is added.
    addChildWidget(widget);
    // This kind of item keeps its widget's heights until that widget alone asks again.
    items_.push_back({new QWidgetItemV2(widget), anchor});
    invalidate();
}

void MarginStack::setAnchor(QWidget* widget, double anchor) {
    for (auto& entry : items_)
        if (entry.item->widget() == widget && entry.anchor != anchor) {
            entry.anchor = anchor;
            // Only the places change: the kept heights stay.
            QLayout::invalidate();
        }
}

double MarginStack::anchor(QWidget* widget) const {
    for (const auto& entry : items_)
        if (entry.item->widget() == widget)
            return entry.anchor;
    // A widget that is not in the stack gives 0, the same as one anchored at 0.
    return 0;
}

void MarginStack::invalidate() {
    ++measureGeneration_;
    QLayout::invalidate();
}

int MarginStack::measure(const Entry& entry, int width) const {
    QLayoutItem* item = entry.item;
    // arrangement and setGeometry both measure through here, so an item gets the height its
    // neighbours were placed around.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

void MarginStack::setHeight(double height) {
    if (height_ == height)
        return;
    height_ = height;
    invalidate();
}

// Items added through QLayout's own interface have no anchor to give, so they start at 0 and
// gather at the top.
void MarginStack::addItem(QLayoutItem* item) { items_.push_back({item, 0}); }

QLayoutItem* MarginStack::itemAt(int index) const {
    // Qt walks a layout by raising the index until it gets null, so an index past the end must
    // return null.
    return index >= 0 && index < count() ? items_[size_t(index)].item : nullptr;
}

QLayoutItem* MarginStack::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    // The item passes to the caller, who has to delete it; the destructor no longer sees it.
    QLayoutItem* item = items_[size_t(index)].item;
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

MarginArrangement::Result MarginStack::arrangement(double width) const {
    // Hidden children take no room and no gap.
    std::vector<double> anchors;
    std::vector<double> heights;
    std::vector<size_t> shown;
    for (size_t i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i].item;
        if (item->isEmpty())
            continue;
        shown.push_back(i);
        anchors.push_back(items_[i].anchor);
        heights.push_back(measure(items_[i], int(width)));
    }
    const auto arranged = MarginArrangement::arrange(anchors, heights, height_, top_);
    MarginArrangement::Result result;
    result.bottom = arranged.bottom;
    // Hidden items keep the top inset as a filler, so the list has one entry per item and
    // setGeometry can use the same index.
    result.tops.assign(items_.size(), top_);
    for (size_t k = 0; k < shown.size(); ++k)
        result.tops[shown[k]] = arranged.tops[k];
    return result;
}

int MarginStack::heightForWidth(int width) const {
    // At least the set height, and more when the children overflow: a height of 600 with a bottom
    // of 640.2 gives 641.
    return int(std::ceil(std::max(height_, arrangement(width).bottom)));
}

QSize MarginStack::sizeHint() const {
    const double width = MarginArrangement::unproposedWidth;
    return QSize(int(width), heightForWidth(int(width)));
}

// Zero, so tall children never stop the parent from shrinking.
QSize MarginStack::minimumSize() const { return QSize(0, 0); }

void MarginStack::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const auto arranged = arrangement(rect.width());
    for (size_t i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i].item;
        if (item->isEmpty())
            continue;
        const int height = measure(items_[i], rect.width());
        // The tops count from the layout's own upper edge, so the rectangle's top is added.
        item->setGeometry(QRect(rect.left(), rect.top() + int(std::lround(arranged.tops[i])),
                                rect.width(), height));
    }
}

} // namespace lumera
