#include "app/margin/MarginTestSupport.h"
#include "margin/MarginPresence.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

namespace lumera::testing {
namespace {

class MarginPresenceTest : public MarginModelTest {
protected:
    QWidget window;

    void SetUp() override {
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    MarginPresence* open(bool fromChat) {
        margin->setFocus(fromChat ? MarginFocus{MarginFocus::Chat{}} : MarginFocus{});
        margin->togglePresence();
        auto* popover = new MarginPresence(*margin, &window);
        popover->placeAt({400, 44});
        popover->appear();
        return popover;
    }
    static bool checked(Pressable* row) {
        return QAccessible::queryAccessibleInterface(row)->state().checked;
    }
    QStringList checkedTitles(MarginPresence* popover) {
        QStringList titles;
        for (Pressable* row : popover->rows())
            if (checked(row)) titles << row->accessibleName();
        return titles;
    }
    void click(Pressable* row) {
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, 6));
        QCoreApplication::processEvents();
    }
};

TEST_F(MarginPresenceTest, TheDefaultsAreCheckedAndEveryRowExplainsItselfWhole) {
    MarginPresence* popover = open(false);
    EXPECT_EQ(popover->width(), 300);
    EXPECT_EQ(checkedTitles(popover), QStringList({"When you ask", "Margin"}));
    QStringList hinted;
    for (const auto& choice : MarginPresence::choices())
        if (!choice.keyHint.isEmpty()) hinted << choice.title;
    EXPECT_EQ(hinted, QStringList{"Text only"});
    for (Pressable* row : popover->rows()) {
        EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->role(), QAccessible::RadioButton);
    }
    // The long explanation wraps inside the popover and keeps every line.
    const int oneLine = popover->rows()[2]->height();
    EXPECT_GT(popover->rows()[0]->height(), oneLine + 10);
    EXPECT_LE(popover->geometry().bottom(), window.height());
    QStringList labels;
    for (Label12* label : popover->findChildren<Label12*>())
        labels << label->accessibleName();
    EXPECT_EQ(labels, QStringList({"Claude speaks", "Show"}));
}

TEST_F(MarginPresenceTest, AChoiceIsStoredAndClosesToWhereThePopoverWasOpenedFrom) {
    MarginPresence* popover = open(true);
    click(popover->rows()[1]);
    EXPECT_EQ(display.speak(), MarginSpeak::reads);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}}) << "reads with you from the chat";
    EXPECT_EQ(checkedTitles(popover), QStringList({"Reads with you", "Margin"}));
    delete popover;

    popover = open(true);
    click(popover->rows()[4]);
    EXPECT_EQ(display.show(), MarginShow::off);
    EXPECT_EQ(margin->focus(), MarginFocus{}) << "text only closes to nothing, even from the chat";
    delete popover;

    display.setShow(MarginShow::margin);
    popover = open(false);
    click(popover->rows()[3]);
    EXPECT_EQ(display.show(), MarginShow::marks);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_EQ(MarginDisplay(settingsFile).show(), MarginShow::marks) << "kept in the settings";
}

TEST_F(MarginPresenceTest, TheKeysChooseARowAndEscapeCloses) {
    MarginPresence* popover = open(true);
    EXPECT_TRUE(popover->hasFocus());
    QTest::keyClick(popover, Qt::Key_Up);
    QTest::keyClick(popover, Qt::Key_Up);
    EXPECT_EQ(popover->current(), 3);
    QTest::keyClick(popover, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(display.show(), MarginShow::marks);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
    delete popover;

    popover = open(true);
    QTest::keyClick(popover, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
}

} // namespace
} // namespace lumera::testing
