#include "Import/PDF/PDFPageContent.h"

namespace lumera {

QString PDFLine::text() const {
    // Most lines are one run: its text is shared, not copied.
    if (runs.size() == 1) return runs.front().text;
    QString joined;
    for (const PDFRun& run : runs)
        joined += run.text;
    return joined;
}

const QString& PDFLine::text(QString& joined) const {
    if (runs.size() == 1) return runs.front().text;
    joined.clear();
    for (const PDFRun& run : runs)
        joined += run.text;
    return joined;
}

QRectF PDFItem::frame() const {
    if (const PDFLine* l = line()) return l->frame;
    return std::get<PDFTable>(value).frame;
}

} // namespace lumera
