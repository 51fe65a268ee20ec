#pragma once

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace lumera {

class StyledLabel;

// One setting: its title with a second line (a failure in place of the detail) and a
// control at the trailing end. A sub-row is indented behind a bar; an off row is dimmed
// and takes no input.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumHeight = 52;
    static constexpr int subIndent = 24;

    SettingsRow(const QString& title, QWidget* control, QWidget* parent = nullptr);

    void setDetail(const std::optional<QString>& detail);
    void setFailure(const std::optional<QString>& failure);
    void setSub(bool sub);
    void setOff(bool off);
    void setControl(QWidget* control);

    bool isOff() const { return off; }
    bool isSub() const { return sub; }
    // The second line as shown: the failure when there is one, else the detail.
    QString secondLine() const;
    bool showsFailure() const { return failure.has_value(); }
    QWidget* control() const { return controlWidget; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    StyledLabel* titleLabel;
    StyledLabel* second;
    QWidget* controlWidget = nullptr;
    std::optional<QString> detail;
    std::optional<QString> failure;
    bool sub = false;
    bool off = false;
};

} // namespace lumera
