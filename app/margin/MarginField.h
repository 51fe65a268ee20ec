#pragma once

#include "style/Labels.h"
#include "style/TextField.h"

#include <QWidget>
#include <functional>

namespace lumera {

// A plain text field of the margin over a 1 pt underline at its bottom edge, the accent
// colour while it has the keyboard focus and the rule colour otherwise. Return sends,
// whatever the text; Escape first takes the focus away, then cancels. What it holds is
// always plain text.
class MarginField : public QWidget {
    Q_OBJECT
public:
    MarginField(const QString& placeholder, StyledLabel::StyleMaker style, int height,
                QWidget* parent = nullptr);

    TextField* edit() const { return field; }
    QString text() const { return field->text(); }
    void setText(const QString& text) { field->setText(text); }
    bool typing() const { return field->hasFocus(); }
    void setTyping(bool typing);

signals:
    void send();
    void cancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    TextField* field;
    StyledLabel::StyleMaker style;
};

// The reply box under an open note: "Write back", 30 pt high, 4 pt of room above and 8 below.
class NoteReplyField : public MarginField {
    Q_OBJECT
public:
    static constexpr int height = 30, above = 4, below = 8;
    explicit NoteReplyField(QWidget* parent = nullptr);
};

} // namespace lumera
