#include "figures/CitedText.h"
#include "margin/MarginAction.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace lumera;

namespace margin_press_tests {

struct Made {
    std::unique_ptr<QWidget> control;
    QString name;
};

} // namespace margin_press_tests

using namespace margin_press_tests;

// The margin's own buttons are each a named button whose press does what a click does.
TEST(MarginPress, EachButtonOfTheMarginIsNamedAndItsPressActs) {
    int pressed = 0;
    const auto count = [&pressed] { ++pressed; };
    const std::vector<std::function<Made()>> makers{
        [&] { return Made{std::make_unique<MarginCapsule>(QStringLiteral("Accept"), count), "Accept"}; },
        [&] { return Made{std::make_unique<MarginAction>(QStringLiteral("Send anyway"), count), "Send anyway"}; },
        [&] {
            CitedTextMargin margin;
            margin.open = [&pressed](const MarginThread::Citation&) { ++pressed; };
            return Made{std::make_unique<CitationTarget>(MarginThread::Citation{}, QRectF(0, 0, 8, 10), 2, margin,
                                                         nullptr),
                        "Citation 2"};
        },
    };
    for (const auto& make : makers) {
        Made made = make();
        pressed = 0;
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(made.control.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Button) << made.name.toStdString();
        EXPECT_EQ(read->text(QAccessible::Name), made.name);
        ASSERT_NE(read->actionInterface(), nullptr) << made.name.toStdString();
        read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(pressed, 1) << made.name.toStdString();
    }
}
