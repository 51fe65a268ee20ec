#pragma once

#include "style/FloatingStrip.h"
#include "style/KeyHint.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/Pressable.h"

#include <QWidget>
#include <functional>

namespace lumera {

// The serif styles the reading panes share, scaled with the interface size.
namespace PaneStyles {
TextStyle display();      // a document's title on the end screens
TextStyle takeaway();     // one takeaway
TextStyle note();         // notes and ideas beside the overview
TextStyle sentence();     // the sentence the reader stopped at
TextStyle serifTitle();   // a section's title in the overview
TextStyle sectionTitle(); // a section row of the sitting card
} // namespace PaneStyles

// Lets a label wrap onto up to `lines` lines and take the height they need in any layout.
StyledLabel* wrapping(StyledLabel* label, int lines);

// A filled capsule naming an action, with the "Space" key cap after the title.
class ActionChip : public Pressable {
    Q_OBJECT
public:
    ActionChip(const QString& title, double height, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return title_; }
    // The style of a chip's title at a height.
    static TextStyle titleStyle(double height);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle titleStyle() const;
    QString title_;
    double height_;
};

// A thin horizontal rule in the soft rule colour.
class PaneRule : public QWidget {
    Q_OBJECT
public:
    explicit PaneRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Runs its work once when the event loop is next free, however often it is asked before:
// a view that rebuilds its rows must not delete the row whose click asked for it.
class Later {
public:
    Later(QObject* owner, std::function<void()> work) : owner(owner), work(std::move(work)) {}
    void ask();

private:
    QObject* owner;
    std::function<void()> work;
    bool pending = false;
};

// Sets the reader's point, `size` points wide, just after the last word of a wrapped label,
// breathing unless motion should stay still; the label's parent gives the room it takes.
// The point follows the label as it moves or rewraps.
class ReadingPoint;
ReadingPoint* pointAfterText(StyledLabel* label, double size, bool breathing);
// Where a wrapped label's last line ends, in the label's coordinates: x after its last
// glyph, y on the middle of its lower-case letters.
QPointF textEnd(const StyledLabel& label);

// Fades `widget` in while it rises `rise` points into place, after `delay` seconds, with
// `animation`'s curve; at once under reduced motion.
void fadeAndRise(QWidget* widget, double delay, const Animation& animation, double rise = 6);

} // namespace lumera
