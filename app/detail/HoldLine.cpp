/*
 * Lays out a sentence and two answer buttons in one strip and passes the button clicks on as the
 * strip's own signals. Showing the strip announces whatever the label holds at that moment, so the
 * kinds have to be set before it is shown.
 */
#include "detail/HoldLine.h"

#include "Platform/ListPhrase.h"
#include "style/Announcer.h"
#include "style/Labels.h"

#include <QHBoxLayout>

namespace lumera {

namespace {

TextStyle sentenceStyle() {
    TextStyle style = TextStyle::small();
    style.weight = TextStyle::Weight::medium;
    return style;
}

} // namespace

SecretAnswers SecretAnswers::into(QBoxLayout& row, QWidget* parent) {
    SecretAnswers answers;
    // Created in reading order, which is also Qt's default tab order. `parent` owns the buttons;
    // the struct just points at them.
    answers.dontSend = new ReaderButton(QStringLiteral("Don't send"), ReaderButton::Kind::primary,
                                        ReaderButton::Size::small, parent);
    answers.send = new ReaderButton(QStringLiteral("Send anyway"), ReaderButton::Kind::ghost,
                                    ReaderButton::Size::small, parent);
    row.addWidget(answers.dontSend, 0, Qt::AlignVCenter);
    row.addWidget(answers.send, 0, Qt::AlignVCenter);
    return answers;
}

QString SecretHoldLine::sentence(const QStringList& kinds) {
    return listPhrase(std::vector<QString>(kinds.begin(), kinds.end())) +
           QStringLiteral(" in this text. Not sent");
}

SecretHoldLine::SecretHoldLine(QWidget* parent) : FloatingStrip(parent) {
    // The sentence takes the slack, so the answers keep to the trailing edge, at least the
    // row's 8 points away.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, endMargin, sideMargin, endMargin);
    row->setSpacing(8);
    words = new StyledLabel(&sentenceStyle, Palette::ink, this);
    words->setMaximumLines(2);
    row->addWidget(words, 1, Qt::AlignVCenter);
    answerButtons = SecretAnswers::into(*row, this);
    connect(answerButtons.dontSend, &ReaderButton::clicked, this, &SecretHoldLine::dismiss);
    connect(answerButtons.send, &ReaderButton::clicked, this, &SecretHoldLine::send);
}

void SecretHoldLine::setKinds(const QStringList& kinds) {
    // The list of kinds starts out empty, so comparing it alone would skip a first call with no
    // kinds and leave the label blank; the text check lets that call through.
    if (kinds == shownKinds && !words->text().isEmpty()) return;
    shownKinds = kinds;
    words->setText(sentence(kinds));
    setAccessibleName(words->text());
    // The new sentence may need another size, so the layout around the strip is told to ask again.
    updateGeometry();
}

QString SecretHoldLine::text() const {
    return words->text();
}

void SecretHoldLine::showEvent(QShowEvent* event) {
    FloatingStrip::showEvent(event);
    // Announced on showing and not in setKinds, so new kinds on a visible strip change the words
    // without a call to announce.
    announce(words->text(), true);
}

} // namespace lumera
