/*
 * Stacks an optional title and lead above a nested layout of children, and paints the hairlines
 * between rows itself. `add` records each child in layout order; `rules` works from that order and
 * from which children are hidden, and `paintEvent` draws the result. Since the lines depend on
 * where the children lie, layout requests and the children's own show, hide, move and resize
 * events all trigger a repaint.
 */
#include "settings/SettingsGroup.h"

#include "settings/SettingsLook.h"
#include "style/Labels.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

SettingsGroup::SettingsGroup(const std::optional<QString>& label, const std::optional<QString>& lead,
                             bool first, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, first ? firstTop : otherTop, 0, 0);
    stack->setSpacing(0);
    if (label) {
        auto* title = new StyledLabel(&SettingsLook::groupTitle, Palette::ink, this);
        title->setText(*label);
        title->setAccessibleDescription(QStringLiteral("heading"));
        stack->addWidget(title);
    }
    if (lead) {
        stack->addSpacing(2);
        auto* leadLabel = new StyledLabel(&TextStyle::small, Palette::muted, this);
        SettingsLook::wrap(leadLabel, 6);
        leadLabel->setText(*lead);
        stack->addWidget(leadLabel);
    }
    if (label || lead) stack->addSpacing(4);
    children = new QVBoxLayout;
    children->setSpacing(0);
    children->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(children);
}

// The group becomes the child's parent, but `added` keeps a plain pointer for painting, so a child
// must not be deleted while the group is still in use.
void SettingsGroup::add(QWidget* child) {
    child->setParent(this);
    added.push_back(child);
    children->addWidget(child);
    child->installEventFilter(this);
    update();
}

bool SettingsGroup::isRow(const QWidget* child) {
    return child && child->property("settingsRow").toBool();
}

// The result has one entry per child, hidden ones included, so its indexes match `added`. A hidden
// child doesn't become `previous`, which makes the rows on either side of it neighbours: row,
// hidden row, row, label gives false, false, true, false.
std::vector<bool> SettingsGroup::rules() const {
    std::vector<bool> drawn;
    const QWidget* previous = nullptr;
    for (const QWidget* child : added) {
        if (child->isHidden()) {
            drawn.push_back(false);
            continue;
        }
        drawn.push_back(previous && isRow(previous) && isRow(child));
        previous = child;
    }
    return drawn;
}

bool SettingsGroup::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) update();
    return QWidget::event(event);
}

bool SettingsGroup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: update(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const std::vector<bool> drawn = rules();
    for (size_t i = 0; i < added.size(); ++i)
        if (drawn[i]) {
            const QRect at = added[i]->geometry();
            // The group paints before its children, so this line lies beneath the child's top
            // pixel row and shows only where the child leaves that row unpainted.
            painter.fillRect(QRect(at.left(), at.top(), at.width(), 1), Palette::color(Palette::rule));
        }
}

} // namespace lumera
