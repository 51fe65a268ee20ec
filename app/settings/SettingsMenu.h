#pragma once

#include "style/AccessibleControl.h"
#include <QVariant>
#include <QWidget>
#include <vector>

class QMenu;

namespace lumera {

// A pull-down choice among more values: the current value's label and a chevron in a
// capsule field; the menu lists every option and a choice takes effect at once.
class SettingsMenu : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString label;
    };

    explicit SettingsMenu(QWidget* parent = nullptr);

    void setOptions(std::vector<Option> options);
    const std::vector<Option>& options() const { return list; }
    void setSelection(const QVariant& value);
    QVariant selection() const { return selected; }
    // The label of the first option equal to the selection; empty when none is.
    QString shownLabel() const;
    // The menu as it would open, made afresh.
    QMenu* makeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::vector<Option> list;
    QVariant selected;
};

} // namespace lumera
