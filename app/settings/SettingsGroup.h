#pragma once

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace lumera {

class StyledLabel;

// A titled section of a settings page: a serif title, a lead, then its children, with a
// hairline between two adjacent rows (a child whose "settingsRow" property is true).
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    static constexpr int firstTop = 24;
    static constexpr int otherTop = 40;

    SettingsGroup(const std::optional<QString>& label, const std::optional<QString>& lead, bool first,
                  QWidget* parent = nullptr);

    void add(QWidget* child);
    // Which children get a rule over their top edge.
    std::vector<bool> rules() const;
    static bool isRow(const QWidget* child);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* children;
    std::vector<QWidget*> added;
};

} // namespace lumera
