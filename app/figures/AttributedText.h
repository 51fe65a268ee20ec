#pragma once

#include "Model/Run.h"
#include "style/Faces.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <vector>

namespace lumera {

// Text with a font per stretch, ready for a QTextLayout. Links carry no look of their own.
struct AttributedText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// A table cell's inline runs at a size: strong is semibold, emphasis italic, code in the
// code face 1 pt smaller and never bold or italic, strike kept on every kind.
AttributedText attributedText(const std::vector<Run>& runs, double size, Faces::Weight weight);

} // namespace lumera
