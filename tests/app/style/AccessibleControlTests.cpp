/*
 * Asks Qt for the accessible interface of a control and reads its role, name, state, values and
 * actions there, so the tests see what a screen reader would. The controls describe themselves
 * through setters and callbacks, and an action run on the interface travels back through those
 * callbacks or comes out as a signal. Helper widgets record what reaches them in plain members for
 * the tests to compare. Interface pointers are often kept while the control changes under them,
 * which shows that the answers are read live. Qt owns the interfaces, so no test deletes one.
 */
#include "style/AccessibleControl.h"
#include "style/AccessibleMarks.h"
#include "style/Pressable.h"
#include "style/SettingsPills.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumera;

namespace accessible_control_tests {

// A control drawn in one widget whose two halves are parts of their own.
class Halves : public QWidget, public AccessibleControl {
public:
    Halves() : AccessibleControl(this, QAccessible::Grouping) {
        resize(100, 20);
        // The first callback lists the parts, the second takes an action together with the index
        // of the part it was run on. The list is built from chosen at the time of the call, so a
        // test changes a state by assigning chosen and has nobody to notify.
        setAccessibleParts(
            [this] {
                std::vector<AccessiblePart> parts;
                for (int i = 0; i < 2; ++i) {
                    AccessiblePart part;
                    part.name = i == 0 ? QStringLiteral("Left") : QStringLiteral("Right");
                    // The two parts tile the 100 by 20 widget: part 0 covers x 0 to 49, part 1
                    // covers x 50 to 99.
                    part.rect = QRect(50 * i, 0, 50, 20);
                    part.selected = i == chosen;
                    part.actions = {QStringLiteral("Open")};
                    part.description = i == 0 ? QStringLiteral("Opens the left") : QString();
                    parts.push_back(part);
                }
                return parts;
            },
            [this](int index, const QString& action) { pressed.push_back({index, action}); });
    }
    int chosen = 1;
    std::vector<std::pair<int, QString>> pressed;
};

// A widget whose accessible interface is asked for while it is made, before the class that
// derives from it is: as Qt asks of a view whose model its constructor sets, or of a widget
// made while a screen reader listens.
class AskedWhileMade : public QWidget {
public:
    AskedWhileMade() { QAccessible::queryAccessibleInterface(this); }
};

// The order of the bases sets up the case: AskedWhileMade is constructed first and has Qt make an
// interface while there is no AccessibleControl yet. With the bases swapped, AccessibleControl
// would be handed a widget that is not constructed yet.
class PressedLate : public AskedWhileMade, public AccessibleControl {
public:
    PressedLate() : AccessibleControl(this, QAccessible::Button) {
        // Name and press are set only after the early query, so a test that finds them through the
        // interface knows that it is not reading the one made first.
        setAccessibleName(QStringLiteral("Open"));
        setAccessiblePress([this] { ++presses; });
    }
    int presses = 0;
};

// Speaks for the widgets of marks(): a button named "Ours".
class MarkedFace : public QAccessibleWidget {
public:
    explicit MarkedFace(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button, QStringLiteral("Ours")) {}
};

// One registry shared by the test and makeMarked, which is a plain function and can capture
// nothing. It is made on first use and lives until the program ends.
AccessibleMarks& marks() {
    static AccessibleMarks made;
    return made;
}

// Null tells Qt that this factory does not speak for the object. The cast is unchecked and relies
// on marks() holding widgets only.
QAccessibleInterface* makeMarked(const QString&, QObject* object) {
    return marks().has(object) ? new MarkedFace(static_cast<QWidget*>(object)) : nullptr;
}

} // namespace accessible_control_tests

using namespace accessible_control_tests;

TEST(AccessibleControlTests, EveryPressableIsANamedButtonWhosePressClicksIt) {
    Pressable button;
    button.setAccessibleName(QStringLiteral("Send anyway"));
    QSignalSpy clicked(&button, &Pressable::clicked);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), "Send anyway");
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_EQ(read->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // No event loop runs here, so the click has to be emitted before doAction returns for the
    // count below to be 1.
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);

    // A disabled control takes no press, as it takes no click.
    button.setEnabled(false);
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(AccessibleControlTests, ATogglesStateAndAStepperAndItsNumberAreReported) {
    Pressable toggle;
    toggle.setAccessibleRole(QAccessible::CheckBox);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&toggle);
    EXPECT_FALSE(read->state().checkable) << "not a toggle until it says whether it is on";
    // The interface was made before this call, and the same pointer now reports the toggle as
    // checkable. What makes it so is that a checked value was set: with the CheckBox role alone it
    // was not.
    toggle.setAccessibleChecked(true);
    EXPECT_EQ(read->role(), QAccessible::CheckBox) << "the role set after the interface was made";
    EXPECT_TRUE(read->state().checkable);
    EXPECT_TRUE(read->state().checked);
    toggle.setAccessibleChecked(false);
    EXPECT_FALSE(read->state().checked);

    // Declared before the stepper because both of its callbacks refer to it. The step callback
    // takes a signed count of steps, so an increase passes 1 and gives 300 + 25 * 1 = 325.
    int speed = 300;
    Pressable stepper;
    stepper.setAccessibleStepper([&speed](int step) { speed += 25 * step; });
    stepper.setAccessibleNumber([&speed] { return double(speed); }, 150, 900, 25);
    stepper.setAccessibleValue(QStringLiteral("300 words per minute"));
    read = QAccessible::queryAccessibleInterface(&stepper);
    EXPECT_EQ(read->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::increaseAction(),
                           QAccessibleActionInterface::decreaseAction()}));
    read->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(speed, 325);
    ASSERT_NE(read->valueInterface(), nullptr);
    EXPECT_EQ(read->valueInterface()->currentValue().toDouble(), 325);
    EXPECT_EQ(read->valueInterface()->maximumValue().toDouble(), 900);
    // 200 lies below 325, so the step callback runs once with -1 and leaves 325 - 25 = 300. A
    // value set from outside goes through the same callback as the step actions and does not land
    // on 200 in one call.
    read->valueInterface()->setCurrentValue(200);
    EXPECT_EQ(speed, 300) << "one step toward the value asked for";
    EXPECT_EQ(read->text(QAccessible::Value), "300 words per minute");
}

TEST(AccessibleControlTests, DrawnPartsAreChildrenWithNamesStatesAndActions) {
    Halves halves;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&halves);
    ASSERT_EQ(read->childCount(), 2);
    QAccessibleInterface* left = read->child(0);
    QAccessibleInterface* right = read->child(1);
    EXPECT_EQ(left->text(QAccessible::Name), "Left");
    EXPECT_EQ(left->text(QAccessible::Description), "Opens the left");
    EXPECT_EQ(left->role(), QAccessible::Button);
    EXPECT_EQ(left->parent(), read);
    EXPECT_EQ(read->indexOfChild(right), 1);
    EXPECT_FALSE(left->state().selected);
    EXPECT_TRUE(right->state().selected);
    EXPECT_TRUE(right->state().selectable);

    // Only the member changes: nothing tells the control or Qt. The pointer taken for the left
    // part earlier must still give the new state.
    halves.chosen = 0;
    EXPECT_TRUE(left->state().selected) << "the states are read afresh";
    EXPECT_EQ(read->child(0), left) << "a part keeps its interface";

    ASSERT_NE(right->actionInterface(), nullptr);
    // Press comes first although the part lists only "Open": a pressable part offers it without
    // naming it.
    EXPECT_EQ(right->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Open")}));
    // The callback gets the index of the part and the name of the action unchanged, in the order
    // they were run: 1 with "Open", then 0 with the press action.
    right->actionInterface()->doAction(QStringLiteral("Open"));
    left->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(halves.pressed, (std::vector<std::pair<int, QString>>{
                                  {1, QStringLiteral("Open")}, {0, QAccessibleActionInterface::pressAction()}}));
}

// Qt keeps the first interface made for an object: one it made before the object was ours gives
// way to ours once it is, for a control and for a widget marked for a factory alike.
TEST(AccessibleControlTests, AnInterfaceMadeBeforeTheControlWasOursGivesWayToOurs) {
    PressedLate late;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&late);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name), "Open");
    ASSERT_NE(read->actionInterface(), nullptr);
    read->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(late.presses, 1);

    QWidget marked;
    // A plain QWidget gets Qt's own interface, whose role is Client, and Qt keeps it for the
    // widget. Without this query there would be nothing for the marked one to replace.
    QAccessibleInterface* before = QAccessible::queryAccessibleInterface(&marked);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->role(), QAccessible::Client);
    // Adding the widget has to displace the interface already kept for it, or the next query would
    // return the old one and never reach makeMarked. The pointer in before is not used past this
    // point.
    marks().add<MarkedFace>(&marked, makeMarked);
    read = QAccessible::queryAccessibleInterface(&marked);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), "Ours");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&marked), read) << "ours is kept from then on";
}

// The tooltip of a control read as parts tells of the part under the pointer: the parts say
// it, and the whole, which has no press, does not.
TEST(AccessibleControlTests, AControlReadAsPartsLeavesItsTooltipToItsParts) {
    Halves halves;
    halves.setToolTip(QStringLiteral("Click a half"));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&halves);
    EXPECT_EQ(read->text(QAccessible::Description), "");
    Pressable button;
    button.setToolTip(QStringLiteral("Sends it"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Description), "Sends it");
}

// A part that shows parts under it says whether they show; a line of text has no action, and
// an action it does not offer reaches no one.
TEST(AccessibleControlTests, PartsTellWhetherTheyAreOpenAndTextTakesNoPress) {
    QWidget host;
    // Here the control is an object beside its widget rather than a base of it. It is declared
    // after host, so it is destroyed while the widget still exists.
    AccessibleControl control(&host, QAccessible::List);
    bool open = false;
    std::vector<std::pair<int, QString>> pressed;
    control.setAccessibleParts(
        [&open] {
            AccessiblePart chapter;
            chapter.name = QStringLiteral("Chapter 1");
            // Assigning either value marks the part as one that can open, so false reads as
            // expandable and collapsed. The part named "Section" leaves the field alone and is
            // neither expandable nor collapsed.
            chapter.expanded = open;
            AccessiblePart note;
            note.name = QStringLiteral("No match");
            note.role = QAccessible::StaticText;
            note.pressable = false;
            AccessiblePart plain;
            plain.name = QStringLiteral("Section");
            return std::vector<AccessiblePart>{chapter, note, plain};
        },
        [&pressed](int index, const QString& action) { pressed.push_back({index, action}); });
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&host);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->childCount(), 3);
    QAccessibleInterface* chapter = read->child(0);
    EXPECT_TRUE(chapter->state().expandable);
    EXPECT_FALSE(chapter->state().expanded);
    EXPECT_TRUE(chapter->state().collapsed);
    open = true;
    EXPECT_TRUE(chapter->state().expanded);
    EXPECT_FALSE(chapter->state().collapsed);
    EXPECT_FALSE(read->child(2)->state().expandable) << "a part without parts under it";
    EXPECT_FALSE(read->child(2)->state().collapsed);

    QAccessibleInterface* note = read->child(1);
    // A part without actions still has an action interface; it is the list of names that is empty.
    ASSERT_NE(note->actionInterface(), nullptr);
    EXPECT_TRUE(note->actionInterface()->actionNames().isEmpty());
    // Of these three calls only the last gets through. The note is not pressable, and the chapter
    // never listed "Open", so both are dropped before the callback and one record remains: index 0
    // with the press action.
    note->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    chapter->actionInterface()->doAction(QStringLiteral("Open"));
    chapter->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed, (std::vector<std::pair<int, QString>>{{0, QAccessibleActionInterface::pressAction()}}));
}

TEST(AccessibleControlTests, EachPillIsAButtonSelectedWhileChosenAndPressedChoosesIt) {
    SettingsPills pills({{QStringLiteral("system"), QStringLiteral("System")},
                         {QStringLiteral("light"), QStringLiteral("Light")},
                         {QStringLiteral("dark"), QStringLiteral("Dark")}});
    pills.setAccessibleName(QStringLiteral("Appearance"));
    // Set before the spy is attached, so that the spy counts nothing but the press made through
    // the interface.
    pills.setSelection(QStringLiteral("light"));
    QSignalSpy chosen(&pills, &SettingsPills::chosen);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&pills);
    ASSERT_EQ(read->childCount(), 3);
    std::vector<bool> selected;
    for (int i = 0; i < 3; ++i) selected.push_back(read->child(i)->state().selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(read->child(2)->text(QAccessible::Name), "Dark");
    // Pill 2 is read by its label "Dark", but the signal carries its key "dark". The pills move
    // the selection themselves: the test never calls setSelection again, yet pill 2 is selected
    // and pill 1 no longer is.
    read->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "dark");
    EXPECT_TRUE(read->child(2)->state().selected);
    EXPECT_FALSE(read->child(1)->state().selected);
}
