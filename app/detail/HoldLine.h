#pragma once

#include "style/FloatingStrip.h"

#include <QStringList>

class QBoxLayout;

namespace lumera {

class StyledLabel;

// The two answers to a hold, "Don't send" first and primary: they join the row they are
// put in rather than keeping a row of their own.
struct SecretAnswers {
    ReaderButton* dontSend = nullptr;
    ReaderButton* send = nullptr;

    // Adds the two buttons, in their order, to the end of `row`.
    static SecretAnswers into(QBoxLayout& row, QWidget* parent);
};

// The floating line that tells the reader a request about the shown document was held back
// because its text looks like it holds credentials, with the two answers. It decides
// nothing: it shows the kinds it is given and reports the answer.
class SecretHoldLine : public FloatingStrip {
    Q_OBJECT
public:
    // The kinds joined by the reader's list rules, then " in this text. Not sent".
    static QString sentence(const QStringList& kinds);

    explicit SecretHoldLine(QWidget* parent = nullptr);

    void setKinds(const QStringList& kinds);
    QString text() const;
    const SecretAnswers& answers() const { return answerButtons; }

signals:
    void send();
    void dismiss();

protected:
    // A screen reader user hears that the text was held back each time the line comes.
    void showEvent(QShowEvent* event) override;

private:
    QStringList shownKinds;
    StyledLabel* words;
    SecretAnswers answerButtons;
};

} // namespace lumera
