#pragma once

#include "style/AccessibleControl.h"
#include "style/Typography.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumera {

class FontFamilyList;

// A family chosen among the installed ones: a capsule button with the family's name in its
// own face that opens a list with a search box, a "No bold" note and a check on the choice.
class FontFamilyPicker : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    // What the list shows for a search.
    struct Shown {
        bool noneRow = false;
        std::vector<int> families; // indexes into the picker's families
        QString prompt;            // "Search 812 fonts"
        bool noMatch = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static Shown shown(const std::vector<QString>& names, const QString& query, bool hasNone);

    FontFamilyPicker(std::vector<FontFamily> families, std::optional<QString> none, QString placeholder,
                     QWidget* parent = nullptr);

    void setSelection(const std::optional<QString>& family);
    const std::optional<QString>& selection() const { return selected; }
    // The family shown on the button, none when the selection names no offered family.
    const FontFamily* current() const;
    QString buttonText() const;
    void open();
    void choose(const std::optional<QString>& family);
    bool isOpen() const;
    QString query() const { return search; }
    void setQuery(const QString& text);
    const std::vector<FontFamily>& families() const { return list; }
    const std::optional<QString>& noneText() const { return none; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(const std::optional<QString>& family);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont buttonFont() const;

    std::vector<FontFamily> list;
    std::optional<QString> none;
    QString placeholder;
    std::optional<QString> selected;
    QString search;
    QPointer<QWidget> popup;
};

} // namespace lumera
