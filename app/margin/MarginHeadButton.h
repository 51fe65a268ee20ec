#pragma once

#include "style/Palette.h"
#include "style/Pressable.h"

#include <functional>
#include <optional>

namespace lumera {

class ClaudeMark;

// The capsule button of the margin's head: an optional Claude mark, a text, an optional key
// hint and an optional small chevron, 8 points apart. Its text reads in ink and a faint
// capsule shows while it is on or the pointer is over it; otherwise it rests muted. The whole
// capsule takes the click; it never takes the keyboard focus.
class MarginHeadButton : public Pressable {
    Q_OBJECT
public:
    static constexpr double buttonHeight = 26;
    static constexpr double padding = 8;
    static constexpr double spacing = 8;
    static constexpr double fillOpacity = 0.1;
    static constexpr double markSize = 6;

    struct Label {
        QString text;
        bool mark = false; // Claude's mark before the text
        QString keyHint;   // shown after the text, in small capitals
        bool chevron = false;
        // A colour the text keeps whatever the state ("Accept all" reads in Claude's colour).
        std::optional<Palette::Member> tint;
        friend bool operator==(const Label&, const Label&) = default;
    };

    MarginHeadButton(Label label, std::function<void()> action, QWidget* parent = nullptr);

    void setLabel(Label label);
    const Label& label() const { return label_; }
    void setOn(bool on);
    bool isOn() const { return on_; }
    void setWorking(bool working);
    // Ink while on or hovered, muted at rest; a tint wins.
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double textLeft() const;

    Label label_;
    bool on_ = false;
    ClaudeMark* mark = nullptr;
};

} // namespace lumera
