/*
 * Joins the runs into one string and records, for each run, the stretch it covers and its font.
 */
#include "figures/AttributedText.h"

#include "style/Typography.h"

namespace lumera {

AttributedText attributedText(const std::vector<Run>& runs, double size, Faces::Weight weight) {
    AttributedText made;
    for (const Run& run : runs) {
        QFont font;
        if (run.marks.contains(Marks::code)) {
            font = Typography::shared().codeFont(size - 1);
        } else {
            const auto w = run.marks.contains(Marks::strong) ? Faces::Weight::semibold : weight;
            font = Faces::systemFont(size, w, Faces::Design::standard);
            font.setItalic(run.marks.contains(Marks::emphasis));
        }
        font.setStrikeOut(run.marks.contains(Marks::strike));
        QTextCharFormat format;
        format.setFont(Faces::asTyped(font));
        // The start is the length so far, so the range must be added before the text: runs "ab"
        // and "cde" give (0, 2) and (2, 3).
        made.formats.append({int(made.text.size()), int(run.text.size()), format});
        made.text += run.text;
    }
    return made;
}

} // namespace lumera
