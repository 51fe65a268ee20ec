#pragma once

#include "style/Pressable.h"

namespace lumera {

// "ESC" and a cross side by side in the margin's quiet colour: the close button of the
// figure stages. Plain, never focused, its whole rectangle takes the click.
class StageCloseButton : public Pressable {
    Q_OBJECT
public:
    static constexpr double tall = 26;
    static constexpr double padding = 8;
    static constexpr double spacing = 4;

    explicit StageCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumera
