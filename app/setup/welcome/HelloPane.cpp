#include "setup/welcome/HelloPane.h"

#include "setup/welcome/HelloFigure.h"
#include "setup/welcome/HelloLines.h"

#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>

namespace lumera {

HelloPane::HelloPane(HelloDemo& demo, bool compact, QWidget* parent)
    : QWidget(parent), demo(demo), compact(compact) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    connect(&demo, &HelloDemo::changed, this, qOverload<>(&QWidget::update));
}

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

double HelloPane::drawWrapped(QPainter& painter, const QRectF& rect, const QString& text,
                              const TextStyle& style, const QColor& colour, int shown) {
    QTextLayout layout(text, style.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y + (style.line - line.height()) / 2));
        y += style.line;
    }
    layout.endLayout();
    QList<QTextLayout::FormatRange> unseen;
    if (shown >= 0 && shown < text.size()) {
        QTextCharFormat clear;
        clear.setForeground(Qt::transparent);
        unseen.append({int(shown), int(text.size() - shown), clear});
    }
    painter.save();
    painter.setPen(colour);
    layout.draw(&painter, rect.topLeft(), unseen);
    painter.restore();
    return y;
}

} // namespace lumera
