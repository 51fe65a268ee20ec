#pragma once

#include "style/AccessibleControl.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace lumera {

// A grid of cards, one per option, each with an art well the owner draws, a label and an
// optional note; the card equal to the selection is raised and outlined in ink.
class ChoiceCards : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString label;
        std::optional<QString> note;
    };
    using Art = std::function<void(QPainter&, const QRectF& well, const QVariant& value)>;

    static constexpr double wellHeight = 72;
    static constexpr double gap = 12;
    static constexpr double padding = 12;

    ChoiceCards(std::vector<Option> options, int columns, Art art, QWidget* parent = nullptr);

    void setSelection(const QVariant& value);
    QVariant selection() const { return selected; }
    int selectedIndex() const;
    QRectF cardRect(int index) const;
    static double cardHeight();

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void chosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose(int index);

    std::vector<Option> options;
    int columns;
    Art art;
    QVariant selected;
};

} // namespace lumera
