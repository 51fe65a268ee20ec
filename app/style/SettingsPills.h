#pragma once

#include "style/AccessibleControl.h"

#include <QVariant>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <vector>



namespace lumera {

// A small choice among a few named values: pills in a sunken capsule, the chosen one on a
// raised face that slides to the next choice. Holds no value of its own: the owner sets
// the selection and hears of choices.
class SettingsPills : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString label;
    };
    static constexpr int pillHeight = 26;
    static constexpr int inset = 2;

    SettingsPills(std::vector<Option> options, QWidget* parent = nullptr);

    void setSelection(const QVariant& value);
    QVariant selection() const { return selected; }
    // The index of the option equal to the selection; -1 when none is.
    int selectedIndex() const;
    QRectF pillRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose(int index);

    std::vector<Option> options;
    QVariant selected;
    QRectF face; // where the chosen face is drawn, moving between pills
    QPointer<QVariantAnimation> moving;
};

} // namespace lumera
