/*
 * Lays out the label and gist as one text in the shared reading font and multiplies the number of
 * wrapped lines by the caller's line height.
 */
#include "reader/GistMeasure.h"

#include "reader/PageStyle.h"
#include "style/Faces.h"
#include "style/Typography.h"

#include <QTextLayout>
#include <cmath>

namespace lumera {

double GistMeasure::height(const QString& gist, double width, double line) {
    if (!(width > 0) || !std::isfinite(width) || !std::isfinite(line))
        return 0;
    const Typography& typography = Typography::shared();
    QTextLayout layout(QString::fromLatin1(label) + gist,
                       Faces::font(typography.readingFonts().regular, true, typography.readingSize()));
    layout.beginLayout();
    int lines = 0;
    for (QTextLine text = layout.createLine(); text.isValid(); text = layout.createLine()) {
        text.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // Three wrapped lines at a line height of 20 give 60, whatever heights the layout gave them.
    return lines * line;
}

} // namespace lumera
