#include "style/Faces.h"
#include "style/Labels.h"
#include "style/TextStyle.h"

#include <QImage>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace lumera {
namespace {

const QString longWords = QStringLiteral(
    "A river gauge reads high after storms because the silt settles around its intake and the "
    "water backs up behind it for days");
const QString otherWords = QStringLiteral(
    "The nightly build broke when the clock of the machine that signs it ran an hour behind the "
    "rest of the farm");

QImage shown(StyledLabel& label) {
    return label.grab().toImage();
}

// A wrapped label keeps its lines as laid out while it repaints; whatever changes how they
// wrap shows at once, as a label made afresh with that text, style, width and lines shows it.
TEST(StyledLabel, WrappedLinesAreLaidOutAgainWhenWhatTheyWrapChanges) {
    Faces::registerBundledFonts();
    struct Change {
        const char* what;
        std::function<void(StyledLabel&)> apply;
    };
    const Change changes[] = {
        {"the text", [](StyledLabel& label) { label.setText(otherWords); }},
        {"the width", [](StyledLabel& label) { label.resize(170, label.height()); }},
        {"the most lines", [](StyledLabel& label) { label.setMaximumLines(2); }},
        {"the style", [](StyledLabel& label) { label.setStyle(&TextStyle::body); }},
    };
    const auto made = [](const std::function<void(StyledLabel&)>& apply) {
        auto label = std::make_unique<StyledLabel>(&TextStyle::title, Palette::ink);
        label->setMaximumLines(3);
        label->setText(longWords);
        label->resize(260, 120);
        if (apply) apply(*label);
        return label;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto label = made({});
        const QImage before = shown(*label);
        // Drawn again unchanged, from the lines kept.
        EXPECT_EQ(shown(*label), before);
        change.apply(*label);
        const QImage after = shown(*label);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, shown(*made(change.apply)));
    }
}

// A wrapped label's height at a width is counted once and kept; whatever changes how its words
// wrap is counted again, as a label made afresh with that text, style and lines counts it.
TEST(StyledLabel, HeightForAWidthFollowsWhatTheLinesWrap) {
    Faces::registerBundledFonts();
    struct Change {
        const char* what;
        std::function<void(StyledLabel&)> apply;
    };
    const Change changes[] = {
        {"the text", [](StyledLabel& label) { label.setText(QStringLiteral("A river")); }},
        {"the most lines", [](StyledLabel& label) { label.setMaximumLines(2); }},
        {"the style", [](StyledLabel& label) { label.setStyle(&TextStyle::small); }},
    };
    const auto made = [](const std::function<void(StyledLabel&)>& apply) {
        auto label = std::make_unique<StyledLabel>(&TextStyle::title, Palette::ink);
        label->setMaximumLines(4);
        label->setText(longWords);
        if (apply) apply(*label);
        return label;
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto label = made({});
        const int before = label->heightForWidth(260);
        EXPECT_EQ(label->heightForWidth(260), before);
        EXPECT_LT(label->heightForWidth(2000), before);
        // Widths asked in turn each keep their own count, more of them than are kept too.
        for (int width : {260, 900, 140, 600, 2000, 260, 140})
            EXPECT_EQ(label->heightForWidth(width), made({})->heightForWidth(width)) << width;
        change.apply(*label);
        const int after = label->heightForWidth(260);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, made(change.apply)->heightForWidth(260));
    }
}

} // namespace
} // namespace lumera
