// The text field of the editors that open in place: the keys typed into it stay in it, it
// takes the keyboard each time it shows when asked to, and leaving the screen it hands the
// keyboard to no other field.

#include "app/style/ClimbedKeys.h"
#include "style/TextField.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

// The field sits in a holder of its own, so a test can hide it through its parent without calling
// hide on it. Members are built in the order declared: the window must come before the holder and
// the holder before the field, each being the parent of the next and deleting it.
struct TextFieldTest : ::testing::Test {
    QWidget window;
    QWidget* holder = new QWidget(&window);
    TextField* field = new TextField(TextField::Focus::onShow, holder);

    void SetUp() override {
        window.resize(300, 200);
        holder->setGeometry(0, 0, 300, 40);
        field->setGeometry(0, 0, 300, 30);
        window.show();
        // A widget has the keyboard only in the active window, so the focus checks below depend on
        // this.
        QApplication::setActiveWindow(&window);
    }
};

TEST_F(TextFieldTest, OnlyChordsWithCtrlOrMetaThatItLeavesClimbOut) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers held;
        bool climbs;
    };
    // Meta+Return is the row to watch: holding Meta is not enough to climb, since the field uses
    // that chord itself.
    const Case cases[] = {
        {"a letter", Qt::Key_E, Qt::NoModifier, false},
        {"a capital", Qt::Key_W, Qt::ShiftModifier, false},
        {"Return", Qt::Key_Return, Qt::NoModifier, false},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, false},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false},
        {"the arrow up", Qt::Key_Up, Qt::NoModifier, false},
        {"the arrow down with Alt", Qt::Key_Down, Qt::AltModifier, false},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, false},
        {"Ctrl+Shift+period", Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier, true},
        {"Meta+Return", Qt::Key_Return, Qt::MetaModifier, false},
    };
    ClimbedKeys climbed(window);
    ASSERT_TRUE(field->hasFocus());
    for (const Case& c : cases) {
        // Without this a key that climbed in one row would count for the next.
        climbed.keys.clear();
        QTest::keyClick(field, Qt::Key(c.key), c.held);
        EXPECT_EQ(!climbed.keys.isEmpty(), c.climbs) << c.name;
    }
    // Only the first two rows type anything; lowering the case leaves the check to which letters
    // arrived.
    EXPECT_EQ(field->text().toLower(), "ew") << "the letters went into the field";
}

TEST_F(TextFieldTest, ItTakesTheKeyboardEachTimeItShowsAndOnlyWhenAskedTo) {
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 100, 300, 30);
    other->show();
    auto* clicked = new TextField(TextField::Focus::onClick, &window);
    clicked->setGeometry(0, 150, 300, 30);
    EXPECT_TRUE(field->hasFocus()) << "shown with the window";

    // The keyboard is moved away first, so having it afterwards can only come from the showing.
    other->setFocus();
    field->hide();
    field->show();
    EXPECT_TRUE(field->hasFocus()) << "shown again";
    other->setFocus();
    holder->hide();
    holder->show();
    EXPECT_TRUE(field->hasFocus()) << "shown again with its parent, as a rebuilt view shows it";

    clicked->show();
    EXPECT_TRUE(field->hasFocus()) << "a field for clicking into takes nothing by itself";
}

TEST_F(TextFieldTest, HiddenWithTheKeyboardItHandsTheKeyboardToNoOtherField) {
    // A visible neighbour gives Qt somewhere to move the keyboard when the field hides; without
    // one the check would prove little.
    auto* next = new QLineEdit(&window);
    next->setGeometry(0, 100, 300, 30);
    next->show();
    ASSERT_TRUE(field->hasFocus());
    holder->hide();
    EXPECT_EQ(QApplication::focusWidget(), nullptr)
        << "the keys go back to the window, not into the next field";

    holder->show();
    ASSERT_TRUE(field->hasFocus());
    field->hide();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

} // namespace
} // namespace lumera::testing
