#pragma once

#include <QString>
#include <QWidget>

namespace lumera {

// A key and what it does, side by side: "Esc  Close"; read as one element.
class KeyHint : public QWidget {
    Q_OBJECT
public:
    KeyHint(const QString& key, const QString& label, QWidget* parent = nullptr);
};

} // namespace lumera
