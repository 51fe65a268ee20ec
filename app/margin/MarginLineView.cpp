/*
 * Lays out one margin line as wrapped text over a row of one or two buttons, and passes the answer
 * of the pressed button to the owner's callback.
 */
#include "margin/MarginLineView.h"

#include "margin/MarginAction.h"
#include "margin/MarginStyles.h"
#include "style/Labels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

MarginLineView::MarginLineView(const MarginLine& line, Answered answered, QWidget* parent)
    : QWidget(parent), shown(line) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, below);
    column->setSpacing(gap);
    auto* text = new StyledLabel(&MarginStyles::serif16, MarginStyles::accent);
    MarginStyles::wrap(text);
    text->setText(line.text);
    column->addWidget(text);

    auto* row = new QHBoxLayout();
    row->setSpacing(buttonGap);
    // The answer is copied into the closure, because line is a reference that may be gone by the
    // time the button is pressed.
    const MarginLine::Answer firstAnswer = line.first.answer;
    firstButton = new MarginCapsule(line.first.title, [answered, firstAnswer] { answered(firstAnswer); });
    row->addWidget(firstButton, 0, Qt::AlignVCenter);
    // Without a second answer secondButton stays null, so a caller of second() must check it.
    if (line.second) {
        const MarginLine::Answer secondAnswer = line.second->answer;
        secondButton = new MarginAction(line.second->title,
                                           [answered, secondAnswer] { answered(secondAnswer); });
        row->addWidget(secondButton, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    column->addLayout(row);

    // A screen reader hears the sentence and what the buttons offer.
    setAccessibleName(line.text);
    // With titles A and B this reads "A, B"; with one button it is just "A".
    setAccessibleDescription(line.second ? line.first.title + QStringLiteral(", ") + line.second->title
                                         : line.first.title);
}

} // namespace lumera
