/*
 * Stacks a small caption over a box that paints its own rounded background and holds the quote as
 * a selectable label. The text goes in once, through the constructor, so a different quote needs a
 * new widget.
 */
#include "detail/SourcePaneQuote.h"

#include "detail/SourcePaneParts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

// The quote's box: the well behind selectable plain text.
class QuoteBox : public QWidget {
public:
    QuoteBox(const QString& quote, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        // The padding lives in the layout's margins, which lets paintEvent fill the whole
        // rectangle and still leave a rim around the text.
        column->setContentsMargins(SourcePaneQuote::padding, SourcePaneQuote::padding,
                                   SourcePaneQuote::padding, SourcePaneQuote::padding);
        QLabel* text =
            SourcePaneStyles::selectable(quote, SourcePaneStyles::code(), Palette::pageText, this);
        // The accessible name is the full quote, not the caption above the box.
        text->setAccessibleName(quote);
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::chip));
        painter.drawRoundedRect(QRectF(rect()), SourcePaneQuote::corner, SourcePaneQuote::corner);
    }
};

} // namespace

SourcePaneQuote::SourcePaneQuote(const QString& quote, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new StyledLabel(&TextStyle::caps, Palette::muted, this);
    label->setText(QStringLiteral("Stored quote"));
    column->addWidget(label);
    column->addWidget(new QuoteBox(quote, this));
}

} // namespace lumera
