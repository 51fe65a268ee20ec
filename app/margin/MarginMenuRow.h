#pragma once

#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <functional>

namespace lumera {

// One row of the selection menu: a serif title in its colour, the key letter at the far end,
// a wash while the pointer is over it or the keys have chosen it. The whole row takes the
// click. The setup's demonstration draws the same row.
class MarginMenuRow : public Pressable {
    Q_OBJECT
public:
    static constexpr double rowHeight = 31;
    static constexpr double padding = 8;
    static constexpr double corner = 8;

    MarginMenuRow(const QString& title, const QString& key, Palette::Member color,
                     std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& key() const { return key_; }
    // Chosen with the arrow keys: drawn as if the pointer were over it.
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    bool isWashed() const { return hovering() || current_; }
    void run();

    // Serif 15 on 20 at the default interface size.
    static TextStyle titleStyle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString key_;
    Palette::Member color_;
    std::function<void()> action_;
    bool current_ = false;
};

} // namespace lumera
