#pragma once

#include "Library/Highlights/Highlight.h"
#include "style/TextField.h"

#include <QWidget>

namespace lumera {

class Label12;
class MarginModel;
class Pressable;
class StyledLabel;

// A highlight's why note beside its words: "Highlight" and then either the one-line editor
// (while the margin's focus is this highlight's why note) or the note itself, which opens the
// editor when clicked. The editor keeps at most 140 characters, Return saves and Escape
// skips; the field holds the keyboard focus exactly while the editor is open.
class MarginWhy : public QWidget {
    Q_OBJECT
public:
    static constexpr double fieldHeight = 19;
    static constexpr double fieldGap = 4;
    static constexpr double hintGap = 6;
    static inline const QString placeholder = QStringLiteral("Why this?");
    static inline const QString keyHint = QStringLiteral("Return save · Esc skip");

    MarginWhy(const Highlight& highlight, bool editing, MarginModel& margin,
                 QWidget* parent = nullptr);

    // Shows another state of the same item: the column keeps the view while the editor opens
    // or closes and the note changes.
    void setItem(const Highlight& highlight, bool editing);

    TextField* field() const { return field_; }
    Pressable* note() const { return note_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build(const Highlight& highlight);
    void later(void (MarginModel::*step)());
    void restyle();

    QUuid id;
    bool editing;
    std::optional<QString> shownWhy;
    MarginModel& margin;
    Label12* label;
    TextField* field_ = nullptr;
    StyledLabel* hint = nullptr;
    Pressable* note_ = nullptr;
    StyledLabel* noteText = nullptr;
};

} // namespace lumera
