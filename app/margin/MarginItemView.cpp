#include "margin/MarginItemView.h"

#include "margin/MarginModel.h"
#include "style/Motion.h"
#include "style/Settle.h"
#include "style/WidgetEffect.h"

#include <QPointer>

namespace lumera {

double MarginItemView::opacity(const MarginFocus& focus) {
    if (focus.is<MarginFocus::Asking>()) return 0;
    if (focus.is<MarginFocus::Note>() || focus.is<MarginFocus::Larger>()) return dimmed;
    return 1;
}

MarginItemView::MarginItemView(QWidget* content, MarginModel& margin, int index, bool atOnce,
                             QWidget* parent)
    : QWidget(parent), content_(content), margin(margin) {
    content_->setParent(this);
    // The settling is the item's own effect; the dimming belongs to its content.
    if (!atOnce) Settle::apply(this, index + settleOffset);
    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::focus) follow(true);
    });
    follow(false);
}

double MarginItemView::shownOpacity() const {
    return WidgetEffect::opacityOf(content_);
}

// Under the ask box the item takes no clicks and no hover; it fades linearly either way.
void MarginItemView::follow(bool animated) {
    const double next = opacity(margin.focus());
    setAttribute(Qt::WA_TransparentForMouseEvents, next == 0);
    if (next == target && animated) return;
    target = next;
    const double from = shownOpacity();
    // Whole, the content keeps no effect and paints straight through: an effect inside the
    // settling effect would begin a second painter on the window.
    const auto show = [content = QPointer<QWidget>(content_)](double opacity) {
        if (content) WidgetEffect::of(content.data()).setOpacity("focus", opacity);
    };
    if (!animated || from == next) {
        show(next);
        return;
    }
    Motion::play(
        this, Motion::linear, [from, next, show](double p) { show(from + (next - from) * p); },
        true);
}

bool MarginItemView::hasHeightForWidth() const {
    return true;
}

int MarginItemView::heightForWidth(int width) const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                         : content_->sizeHint().height();
}

QSize MarginItemView::sizeHint() const {
    return content_->sizeHint();
}

void MarginItemView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
}

} // namespace lumera
