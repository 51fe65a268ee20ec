#pragma once

#include "margin/MarginPopover.h"
#include "style/TextField.h"
#include "style/TextStyle.h"

#include <QPointer>
#include <vector>

class QVBoxLayout;

namespace lumera {

class ClaudeMark;
class MarginModel;
class Pressable;

// The box where the reader types a question about the chosen words, or, in change mode, says
// how Claude should rewrite them. It stands beside the page as wide as the notes column; the
// field takes the keyboard focus as soon as the box shows, Return sends the draft through
// the margin model, Escape closes the box and drops the draft. While it is shown it tells
// the margin model where it stands in the window, so notes under it step aside. The overlay
// gives it the notes column's width; its height is the height of `sizeHint`, and follows
// change mode by itself.
class MarginAskBox : public MarginPopover {
    Q_OBJECT
public:
    static constexpr double leading = 20;
    static constexpr double spacing = 8;
    static constexpr double fieldHeight = 34;
    static constexpr double markSize = 6;
    static constexpr double markTop = 12;
    static constexpr double suggestionHeight = 24;
    static inline const QString keyHint = QStringLiteral("Return sends · Esc");

    explicit MarginAskBox(MarginModel& margin, QWidget* parent = nullptr);
    ~MarginAskBox() override;

    // "Shorter", "Clearer", "Simpler", "Fix typos".
    static const std::vector<QString>& suggestions();
    // Serif 16 on 23 at the default interface size.
    static TextStyle fieldStyle();
    static QString placeholder(bool changing);

    TextField* field() const { return field_; }
    const std::vector<Pressable*>& suggestionButtons() const { return buttons; }
    // Sets the draft to a suggestion and sends it.
    void choose(const QString& suggestion);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followModel();
    void restyle();
    void reportFrame();
    void later(std::function<void(MarginModel&)> step);

    QPointer<MarginModel> margin;
    QVBoxLayout* column;
    ClaudeMark* mark;
    TextField* field_;
    QWidget* suggestionRow;
    std::vector<Pressable*> buttons;
    QWidget* hint;
};

} // namespace lumera
