#include "style/AppStyle.h"

#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// Fusion, counting what it is asked for of the icons that wait.
class CountingFusion : public QProxyStyle {
public:
    CountingFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
            ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int asked = 0;
};

// A menu bar's overflow button gets an icon that reads nothing until it is drawn, then draws
// Fusion's own pictures, in every mode and state.
TEST(AppStyle, OverflowIconsWaitForTheirFirstDrawingAndDrawAsFusions) {
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton};
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QMenuBar bar;
    for (const QStyle::StandardPixmap which : icons) {
        SCOPED_TRACE(int(which));
        auto* counting = new CountingFusion;
        AppStyle style(counting);
        const QIcon icon = style.standardIcon(which, nullptr, &bar);
        EXPECT_EQ(counting->asked, 0);
        EXPECT_FALSE(icon.isNull());
        const QIcon own = fusion->standardIcon(which, nullptr, &bar);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            for (const QIcon::State state : {QIcon::Off, QIcon::On})
                for (const int side : {12, 16, 32}) {
                    const QImage drawn = icon.pixmap(QSize(side, side), mode, state).toImage();
                    EXPECT_FALSE(drawn.isNull());
                    EXPECT_EQ(drawn, own.pixmap(QSize(side, side), mode, state).toImage())
                        << mode << " " << state << " " << side;
                }
        EXPECT_EQ(icon.actualSize(QSize(64, 64)), own.actualSize(QSize(64, 64)));
        EXPECT_EQ(counting->asked, 1);
    }
}

// A button laid out with the icon, as a menu bar lays out its overflow button, reads it only
// when drawn.
TEST(AppStyle, AButtonLaidOutWithTheIconReadsItOnlyWhenDrawn) {
    auto* counting = new CountingFusion;
    AppStyle style(counting);
    QMenuBar bar;
    bar.setStyle(&style);
    QToolButton button(&bar);
    button.setStyle(&style);
    button.setIcon(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &bar));
    button.resize(button.sizeHint());
    EXPECT_EQ(counting->asked, 0);
    button.grab();
    EXPECT_EQ(counting->asked, 1);
}

} // namespace
} // namespace lumera
