#pragma once

#include <QWidget>
#include <optional>

namespace lumera {

class ReaderButton;
class SettingsHost;
class SettingsRow;
class StyledLabel;

// The Data group's rows: forget the highlights of removed documents, forget everything,
// reset the application. The two broad ones ask first, in place under their row.
class DataControls : public QWidget {
    Q_OBJECT
public:
    enum class Ask { forget, reset };

    static const QString forgetText;
    static const QString resetText;

    explicit DataControls(SettingsHost& host, QWidget* parent = nullptr);

    std::optional<Ask> asking() const { return ask; }
    void setAsking(std::optional<Ask> asking);
    // Everything the rows show, read again from the host.
    void follow();

private:
    QWidget* confirmation(const QString& text, const QString& confirm, std::function<void()> run);

    SettingsHost& host;
    std::optional<Ask> ask;
    SettingsRow* removed;
    ReaderButton* forgetAll;
    ReaderButton* reset;
    QWidget* forgetAsk;
    QWidget* resetAsk;
};

} // namespace lumera
