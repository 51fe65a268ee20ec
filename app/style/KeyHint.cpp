/*
 * Lays two labels in a row that neither shortens its text nor stretches, and joins both texts into
 * one accessible name, so "Esc" and "Close" become "Esc, Close".
 */
#include "style/KeyHint.h"

#include "style/Labels.h"

#include <QHBoxLayout>

namespace lumera {

KeyHint::KeyHint(const QString& key, const QString& label, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* keyText = new StyledLabel(&TextStyle::caps, Palette::ink, this);
    keyText->setText(key);
    keyText->setElide(Qt::ElideNone);
    auto* what = new StyledLabel(&TextStyle::small, Palette::muted, this);
    what->setText(label);
    what->setElide(Qt::ElideNone);
    row->addWidget(keyText);
    row->addWidget(what);
    // Fixed both ways, so a layout keeps the hint at its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(key + QStringLiteral(", ") + label);
}

} // namespace lumera
