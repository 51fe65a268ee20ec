#include "figures/MarginActionButton.h"

#include "figures/FigureSymbols.h"

#include <QPainter>
#include <cmath>

namespace lumera {

MarginActionButton::MarginActionButton(QString words, QString symbolName, Palette::Member hover,
                                       QWidget* parent)
    : Pressable(parent), words(std::move(words)), symbolName(std::move(symbolName)), hover(hover) {
    setCursor(Qt::ArrowCursor);
}

MarginActionButton* MarginActionButton::text(const QString& words, Palette::Member hover,
                                             QWidget* parent) {
    auto* button = new MarginActionButton(words, QString(), hover, parent);
    button->setAccessibleName(words);
    button->resize(button->sizeHint());
    return button;
}

MarginActionButton* MarginActionButton::symbol(const QString& name, Palette::Member hover,
                                               QWidget* parent) {
    auto* button = new MarginActionButton(QString(), name, hover, parent);
    button->resize(button->sizeHint());
    return button;
}

QSize MarginActionButton::sizeHint() const {
    if (!words.isEmpty()) {
        const TextStyle style = TextStyle::action();
        return {int(std::ceil(style.width(words) + 2 * padding)),
                int(std::ceil(style.line + 2 * padding))};
    }
    const double side = TextStyle::small().size;
    return {int(std::ceil(side + 2 * padding)), int(std::ceil(side + 2 * padding))};
}

void MarginActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = Palette::color(hovering() ? hover : Palette::noteSecondary);
    const QRectF inner = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    if (!words.isEmpty())
        TextStyle::action().draw(painter, inner, words, color, Qt::AlignCenter);
    else
        FigureSymbols::draw(painter, inner, symbolName, color, TextStyle::small().size);
}

MarginActionButton* fullSizeButton(std::function<void()> action, QWidget* parent) {
    auto* button = MarginActionButton::symbol(QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                              Palette::strong, parent);
    button->setToolTip(QStringLiteral("Full size (F)"));
    button->setAccessibleName(QStringLiteral("Full size"));
    QObject::connect(button, &Pressable::clicked, button, std::move(action));
    return button;
}

} // namespace lumera
