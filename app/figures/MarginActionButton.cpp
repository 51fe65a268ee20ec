/*
 * A clickable word or symbol that sizes itself to its content plus an inset on each side. The
 * factories build it, and sizeHint and paintEvent both choose between word and symbol by whether
 * the words are empty. Giving a symbol button a title therefore turns it into a word button. A
 * change of title must resize the button as well as repaint it.
 */
#include "figures/MarginActionButton.h"

#include "figures/FigureSymbols.h"

#include <QPainter>
#include <cmath>

namespace lumera {

MarginActionButton::MarginActionButton(QString words, QString symbolName, Palette::Member hover,
                                       double inset, QWidget* parent)
    : Pressable(parent), words(std::move(words)), symbolName(std::move(symbolName)), hover(hover),
      inset(inset) {
    setCursor(Qt::ArrowCursor);
}

void MarginActionButton::setTitle(const QString& title) {
    if (title == words) return;
    words = title;
    setAccessibleName(title);
    // A layout learns of the new size from updateGeometry; a button placed by hand gets it from
    // the resize.
    updateGeometry();
    resize(sizeHint());
    update();
}

void MarginActionButton::setRest(Palette::Member color) {
    rest = color;
    update();
}

MarginActionButton* MarginActionButton::text(const QString& words, Palette::Member hover,
                                             QWidget* parent) {
    auto* button = new MarginActionButton(words, QString(), hover, padding, parent);
    button->setAccessibleName(words);
    button->resize(button->sizeHint());
    return button;
}

// Sets no accessible name, since a symbol has no words to read out; the caller gives one, as
// fullSizeButton does.
MarginActionButton* MarginActionButton::symbol(const QString& name, Palette::Member hover,
                                               QWidget* parent) {
    auto* button = new MarginActionButton(QString(), name, hover, padding, parent);
    button->resize(button->sizeHint());
    return button;
}

QSize MarginActionButton::sizeHint() const {
    if (!words.isEmpty()) {
        const TextStyle style = TextStyle::action();
        // Rounded up so that a fraction never clips the word: 30.2 wide with an inset of 8 gives
        // 46.2, so 47.
        return {int(std::ceil(style.width(words) + 2 * inset)),
                int(std::ceil(style.line + 2 * inset))};
    }
    const double side = TextStyle::small().size;
    return {int(std::ceil(side + 2 * inset)), int(std::ceil(side + 2 * inset))};
}

void MarginActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = Palette::color(hovering() ? hover : rest);
    // Takes off the same inset that sizeHint added, which leaves the content its own room while
    // the whole widget takes clicks.
    const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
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
    // With the button as context, the connection and the action it holds go when the button is
    // deleted.
    QObject::connect(button, &Pressable::clicked, button, std::move(action));
    return button;
}

} // namespace lumera
