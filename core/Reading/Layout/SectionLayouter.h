#pragma once

#include "Reading/Layout/AttributedString.h"
#include "Reading/Layout/BoxText.h"
#include "Reading/Layout/FigureSize.h"
#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"
#include "Reading/ReadingPlan.h"

#include <QFont>
#include <vector>

namespace lumera {

// Lays one section of a reading plan out for a column of a given width: blocks stacked as
// boxes, text set and measured by the layout engine, lists with markers, quotes inset,
// tables with rows, figures sized. Keeps nothing between calls; each call owns its engine,
// so separate calls may run on separate threads (a QGuiApplication must exist).
namespace SectionLayouter {

// One block's part of a section; becomes one box. Empty tokens only for a separator.
struct Group {
    int block = 0;
    IndexRange tokens;
    friend bool operator==(const Group&, const Group&) = default;
};

// `reported`, when given, holds the heights figure pages reported; it is only read.
SectionLayout layout(const ReadingPlan& plan, int section, const LayoutStyle& style, double width,
                     const BoxText::SentenceMarks& marks, const FigureHeights* reported = nullptr);
// The very string the layouter measured for a box with this text; the page draws it.
AttributedString attributedString(const BoxText& text, const LayoutStyle& style);
// A face's font, resolved anew on every call.
QFont font(const LayoutFace& face);
std::vector<Group> groups(const ReadingPlan& plan, const ReadingPlan::Section& section);

} // namespace SectionLayouter

} // namespace lumera
