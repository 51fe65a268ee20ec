#pragma once

#include "style/Pressable.h"

#include <QString>
#include <optional>

namespace lumera {

// The last line of the sidebar's foot: the reader's initial and first name, whether a
// Claude Code program is chosen, and the way into Settings.
class AccountRow : public Pressable {
    Q_OBJECT
public:
    explicit AccountRow(QWidget* parent = nullptr);

    // The first word of the full name (the account's comment before its first comma), else
    // the login name.
    static QString firstName(const QString& gecos, const QString& login);
    // The first name of the account running the program.
    static QString systemFirstName();
    static QString initial(const QString& firstName);
    static QString toolTipText(const std::optional<QString>& claudeCode);
    static QString accessibleText(const QString& firstName, const std::optional<QString>& claudeCode);

    void setOn(bool on);
    // The Claude Code label while a program is chosen; none shows "Not connected".
    void setClaudeCode(const std::optional<QString>& label);
    QString statusText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name;
    bool on = false;
    std::optional<QString> claudeCode;
};

} // namespace lumera
