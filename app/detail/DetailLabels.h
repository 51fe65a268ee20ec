#pragma once

#include "style/Labels.h"

#include <QSizePolicy>
#include <QString>

namespace lumera::DetailLabels {

// The reading face the detail's titles, questions and quotes are set in.
inline const QString serif = QStringLiteral("SourceSerif4Roman-Regular");

// `label` wrapping to at most `lines` lines, as tall as its words at the width given.
inline StyledLabel* wrapped(StyledLabel* label, int lines) {
    label->setMaximumLines(lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

} // namespace lumera::DetailLabels
