#pragma once

#include "Reading/Layout/AttributedString.h"
#include "Reading/Layout/BoxText.h"
#include "Reading/Layout/FontBook.h"
#include "Reading/Layout/LayoutRect.h"
#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace lumera {

class FigureHeights;

// Sets box texts in the faces of a style and measures them with Qt's text engine. One
// engine serves one section layout (or one attributed-string request) on one thread; its
// font book resolves each face once.
class Engine {
public:
    // One measurement: the laid lines in order, in coordinates whose top edge is 0.
    struct Laid {
        struct Line {
            LayoutRect rect;
            double baseline = 0;
            TextRange characters; // within the whole string

            // The x of the caret before a character of the string, the offset first clamped
            // into this line.
            double xs(qsizetype offset) const;

            std::shared_ptr<const std::vector<std::unique_ptr<QTextLayout>>> layouts;
            int paragraph = 0;            // which of `layouts`
            int index = 0;                // which line of it
            qsizetype paragraphStart = 0; // the paragraph's offset in the string
        };
        std::vector<Line> lines;
        double height = 0;
    };

    LayoutStyle style;
    FontBook fonts;
    // Heights figure pages reported, when the caller has any; not owned.
    const FigureHeights* reported = nullptr;

    explicit Engine(LayoutStyle style);

    AttributedString string(const BoxText& text);
    // The line height of a paragraph that opens with `role`.
    double line(BoxText::Role role);
    Laid lay(const AttributedString& string, double width) const;

    // The face a piece of `role` with `marks` is set in.
    const LayoutFace& face(BoxText::Role role, Marks marks) const;

    // Lays out one box of a section at `top`, appending its text lines to `lines`.
    SectionLayout::Box box(const ReadingPlan& plan, int block, IndexRange tokens,
                           SectionLayout::Box::Kind kind, double top, double width,
                           const BoxText::SentenceMarks& marks, int index,
                           std::vector<SectionLayout::Line>& lines);
    // Whether a heading is set as a subheading: the document opens with a level-1 heading
    // and this one is of level 2 or deeper.
    static bool subheading(const ReadingPlan& plan, int block);

private:
    // Pieces of one role and marks share a format, made once per engine.
    using FormatKey = std::tuple<BoxText::Role::Case, bool, qint64>;
    std::map<FormatKey, QTextCharFormat> formatCache;

    static FormatKey formatKey(const BoxText::Piece& piece);
    const QTextCharFormat& format(const BoxText::Piece& piece);
    void textBox(SectionLayout::Box& box, const ReadingPlan& plan, double width,
                 const BoxText::SentenceMarks& marks, std::vector<SectionLayout::Line>& lines);
    double tableHeight(SectionLayout::Box& box, const Block& block, double width);
    double definitionsHeight(SectionLayout::Box& box, const Block& block, double width);
};

} // namespace lumera
