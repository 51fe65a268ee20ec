/*
 * Measures how strongly controls stand out from the paper when enabled and when disabled, and
 * checks that a disabled one is clearly fainter but not faded a second time by its row. Each
 * control is drawn into an image filled with the paper colour, and its strongest pixel difference
 * is compared between the two states.
 */
#include "settings/ModelMenu.h"
#include "settings/Preferences.h"
#include "settings/SettingsMenu.h"
#include "settings/SettingsRow.h"
#include "settings/SizeSlider.h"
#include "style/DisabledLook.h"
#include "style/InkSwitch.h"
#include "style/Palette.h"
#include "style/ReaderButton.h"
#include "style/SettingsPills.h"

#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lumera {
namespace {

// The largest distance of any pixel from the paper the control is drawn on: how strongly it
// stands out.
int disabledLookContrast(QWidget& control) {
    // Gives the control at least 120 by 30 pixels, so a small or missing size hint still leaves
    // room to draw.
    control.resize(control.sizeHint().expandedTo(QSize(120, 30)));
    const QColor paper = Palette::color(Palette::paper);
    QImage image(control.size(), QImage::Format_ARGB32);
    image.fill(paper);
    // DrawChildren alone leaves out the window background, which would otherwise cover the paper
    // and count as contrast.
    control.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int largest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The widest gap in a single channel counts: a pixel off by 10, 60 and 30 scores 60.
            largest = std::max({largest, std::abs(c.red() - paper.red()), std::abs(c.green() - paper.green()),
                                std::abs(c.blue() - paper.blue())});
        }
    return largest;
}

TEST(DisabledLook, EveryControlTurnedOffIsDrawnFaint) {
    QTemporaryDir folder;
    Preferences preferences(std::make_shared<QSettings>(folder.filePath("p.ini"), QSettings::IniFormat));
    // Factories instead of widgets, so each control is created in its own turn and freed before
    // the next. The model menu's factory refers to `preferences`, which has to outlive the loop.
    const std::pair<const char*, std::function<QWidget*()>> controls[] = {
        {"ghost button", [] { return new ReaderButton("Check Now", ReaderButton::Kind::ghost, ReaderButton::Size::small); }},
        {"primary button", [] { return new ReaderButton("Begin", ReaderButton::Kind::primary, ReaderButton::Size::small); }},
        {"switch", [] {
             auto* on = new InkSwitch("Check automatically");
             on->setOn(true);
             return on;
         }},
        {"pills", [] { return new SettingsPills({{1, "One"}, {2, "Two"}}); }},
        {"menu", [] {
             auto* menu = new SettingsMenu;
             menu->setOptions({{1, "Daily"}, {2, "Weekly"}});
             return menu;
         }},
        {"model menu", [&preferences] { return new ModelMenu(preferences); }},
        {"slider", [] { return new SizeSlider("Size", 1, 5); }},
    };
    for (const auto& [name, make] : controls) {
        std::unique_ptr<QWidget> control(make());
        // The slider's own track and knob; the value beside it is a label, as a row's detail is.
        QWidget* drawn = control->findChild<QSlider*>() ? control->findChild<QSlider*>() : control.get();
        const int live = disabledLookContrast(*drawn);
        // Disabling the outer control also disables its children in Qt, so a slider measured on
        // its own is affected too. The enabled contrast has to be taken before this.
        control->setEnabled(false);
        EXPECT_TRUE(DisabledLook::dims(*drawn)) << name;
        const int faint = disabledLookContrast(*drawn);
        // Without this floor a control that draws nothing would pass, as 0 is within 60% of 0. An
        // enabled contrast of 200 allows at most 120 when disabled.
        EXPECT_GT(live, 40) << name << " draws something";
        EXPECT_LE(faint, live * 0.6) << name << ": " << faint << " against " << live << " enabled";
    }
}

TEST(DisabledLook, AControlInARowThatIsOffIsNotDimmedTwice) {
    SettingsRow row("Check automatically", new InkSwitch("Check automatically"));
    InkSwitch* control = row.findChild<InkSwitch*>();
    ASSERT_TRUE(control);
    EXPECT_FALSE(DisabledLook::dims(*control));
    row.setOff(true);
    EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(DisabledLook::dims(*control)) << "the row fades as a whole";
    // The row is turned on again first, so the control's own disabled state is the sole reason
    // left for it to dim.
    row.setOff(false);
    control->setEnabled(false);
    EXPECT_TRUE(DisabledLook::dims(*control));
}

} // namespace
} // namespace lumera
