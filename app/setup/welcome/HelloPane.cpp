/*
 * Gives the demonstration's panes their common behaviour: it passes each change of the scene on to
 * the pane and to the screen reader, reports whether anything still moves, and lays out and draws
 * wrapped text. A pane supplies its spoken parts and what pressing one does; the base maps a press
 * back to the part's key. Measuring and drawing share one cache of layouts, so a line count agrees
 * with what is drawn for the same text, style and width.
 */
#include "setup/welcome/HelloPane.h"

#include "setup/welcome/HelloFigure.h"
#include "setup/welcome/HelloLines.h"

#include <QAccessibleActionInterface>
#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

namespace lumera {

HelloPane::HelloPane(HelloDemo& demo, bool compact, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), demo(demo), compact(compact) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    // The parts are listed again at each press, so an index taken from an earlier list is checked
    // against what the pane offers now.
    setAccessibleParts([this] { return spokenParts(); },
                       [this](int index, const QString& action) {
                           const auto parts = spokenParts();
                           if (action == QAccessibleActionInterface::pressAction() && index >= 0 &&
                               index < int(parts.size()))
                               pressPart(parts[size_t(index)].key);
                       });
    // Goes through the virtual sceneChanged(), so a pane can narrow its repaint while the screen
    // reader is still told of each change.
    connect(&demo, &HelloDemo::changed, this, [this] {
        sceneChanged();
        tellAccessiblePartsChanged();
    });
}

AccessiblePart HelloPane::spokenText(const QString& key, const QString& text, const QRectF& rect,
                                     QAccessible::Role role) {
    AccessiblePart part;
    part.key = key;
    part.name = text;
    part.role = role;
    part.rect = rect.toAlignedRect();
    part.pressable = false;
    return part;
}

AccessiblePart HelloPane::spokenButton(const QString& key, const QString& name, const QRectF& rect) {
    AccessiblePart part;
    part.key = key;
    part.name = name;
    part.rect = rect.toAlignedRect();
    return part;
}

// The search covers the whole tree below the pane, so the animation an effect owns is found as
// well as those owned by the pane itself.
bool HelloPane::isAnimating() const {
    for (const QVariantAnimation* motion : findChildren<QVariantAnimation*>())
        if (motion->state() == QAbstractAnimation::Running)
            return true;
    for (const HelloDrawIn* effect : findChildren<HelloDrawIn*>())
        if (effect->isRunning())
            return true;
    for (const HelloFigure* figure : findChildren<HelloFigure*>())
        if (figure->isTicking())
            return true;
    return false;
}

void HelloPane::hideEvent(QHideEvent* event) {
    // A hidden pane keeps nothing running: its lines stand drawn.
    for (HelloDrawIn* effect : findChildren<HelloDrawIn*>())
        effect->finish();
    QWidget::hideEvent(event);
}

TextStyle HelloPane::display(double size, double line) {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 26, 32, 420);
    style.tracking = -0.01;
    return style.sized(size, line);
}

namespace {

struct Wrapping {
    QString text;
    QFont font;
    double width;
    double line;
    friend bool operator==(const Wrapping&, const Wrapping&) = default;
};

// Covers the same four fields as the equality above, so one text at two widths or line heights is
// laid out and kept twice.
size_t qHash(const Wrapping& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width, key.line);
}

// A text wrapped once for its face, width and line: the panes draw the same lines at every
// frame of their motion, and a typed text grows by a letter a frame, so a few dozen are kept.
QCache<Wrapping, QTextLayout>& laidTexts() {
    static QCache<Wrapping, QTextLayout> laid = [] {
        // Laid out text holds the fonts' engines, which go with the application.
        qAddPostRoutine([] { laidTexts().clear(); });
        return QCache<Wrapping, QTextLayout>(48);
    }();
    return laid;
}

// The cache owns the layout, and a later call may evict it: use the reference before wrapping
// another text, and do not keep it.
const QTextLayout& wrapped(const QString& text, const TextStyle& style, double width) {
    QCache<Wrapping, QTextLayout>& laid = laidTexts();
    Wrapping key{text, style.font(), width, style.line};
    if (const QTextLayout* found = laid.object(key)) return *found;
    auto* layout = new QTextLayout(text, key.font);
    // Its glyphs kept too: a layout shapes its text again at each drawing otherwise.
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Centres the font's own line height in the style's: with a style line of 28 and a font
        // height of 24, the text stands 2 below the top of its row.
        line.setPosition(QPointF(0, y + (style.line - line.height()) / 2));
        y += style.line;
    }
    layout->endLayout();
    laid.insert(std::move(key), layout);
    return *layout;
}

} // namespace

int HelloPane::wrappedLines(const QString& text, const TextStyle& style, double width) {
    return wrapped(text, style, width).lineCount();
}

double HelloPane::drawWrapped(QPainter& painter, const QRectF& rect, const QString& text,
                              const TextStyle& style, const QColor& colour, int shown) {
    const QTextLayout& layout = wrapped(text, style, rect.width());
    QList<QTextLayout::FormatRange> unseen;
    // The whole text is laid out whatever is shown, so no word jumps to another line as more
    // appears. With 10 code units and 4 shown, the transparent range starts at 4 and covers 6.
    if (shown >= 0 && shown < text.size()) {
        QTextCharFormat clear;
        clear.setForeground(Qt::transparent);
        unseen.append({int(shown), int(text.size() - shown), clear});
    }
    painter.save();
    painter.setPen(colour);
    layout.draw(&painter, rect.topLeft(), unseen);
    painter.restore();
    // Counts the lines of unseen text too, so the height stays the same while a text is being
    // typed.
    return layout.lineCount() * style.line;
}

} // namespace lumera
