#pragma once

#include <QObject>
#include <QString>

namespace lumera {

// The display texts of the two global shortcuts ("Ctrl+Alt+R"), as the menus, the tray and
// the palette write them beside Read Selection and Resume Reading. The hot keys set them
// whenever the keys or the keyboard layout change. Main thread only.
class GlobalShortcuts : public QObject {
    Q_OBJECT
public:
    struct Texts {
        QString selection;
        QString resume;
        friend bool operator==(const Texts&, const Texts&) = default;
    };

    explicit GlobalShortcuts(QObject* parent = nullptr) : QObject(parent) {}

    const Texts& texts() const { return texts_; }
    void setTexts(const Texts& texts);

signals:
    void textsChanged();

private:
    Texts texts_;
};

} // namespace lumera
