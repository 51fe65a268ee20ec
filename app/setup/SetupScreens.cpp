/*
 * Assembles the screens of three steps from parts of the settings window. Each function returns a
 * new widget under the given parent and leaves showing it to the caller. The page screen works
 * both ways: its controls write to Typography, and Typography's changed signal sets the controls
 * again. The capture screen also leaves a mark in the settings that its note on highlights was
 * given.
 */
#include "setup/SetupScreens.h"

#include "settings/AppearanceSettings.h"
#include "settings/CaptureShortcutRows.h"
#include "settings/ChoiceCards.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRow.h"
#include "settings/SizeSlider.h"
#include "setup/SetupLook.h"
#include "setup/SetupProgress.h"
#include "setup/SetupStep.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"
#include "style/Settle.h"
#include "style/Typography.h"

#include <QSettings>
#include <QVBoxLayout>

namespace lumera::SetupScreens {

namespace {

// The layout belongs to the screen it is installed on; without margins or spacing, gaps come only
// from addSpacing.
QVBoxLayout* column(QWidget* screen) {
    auto* stack = new QVBoxLayout(screen);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    return stack;
}

StyledLabel* note(const QString& text, QWidget* parent) {
    auto* label = new StyledLabel(&TextStyle::small, Palette::muted, parent);
    label->setText(text);
    SettingsLook::wrap(label, 3);
    return label;
}

} // namespace

QWidget* agents(SettingsHost& host, QWidget* parent) {
    QWidget* rows = host.makeAgentsPage(parent);
    // The host may return null; an empty widget then takes its place, so the caller needs no
    // check.
    return rows ? rows : new QWidget(parent);
}

QWidget* page(Typography& type, QWidget* parent) {
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("SetupPage"));
    auto* stack = column(screen);
    auto* group = new SettingsGroup(std::nullopt, std::nullopt, true, screen);
    ChoiceCards* cards = AppearanceSettings::pageFaceCards(2);
    group->add(cards);
    // The slider works in whole points, so both limits are cut to int.
    auto* size = new SizeSlider(QStringLiteral("Reading size"), int(Typography::leastReadingSize),
                                int(Typography::mostReadingSize));
    group->add(new SettingsRow(QStringLiteral("Size"), size));
    stack->addWidget(group);
    // The lambdas below run after this function has returned, so they hold copies of the pointers.
    // The Typography must outlive the screen.
    Typography* t = &type;
    auto follow = [t, cards, size] {
        cards->setSelection(AppearanceSettings::cardSelection(t->readingFace(), t->readingFamily()));
        size->setValue(t->readingSize());
    };
    // Sets the controls before anything is connected, so the first fill cannot write back into
    // Typography.
    follow();
    // With the screen as context, Qt drops the connection when the screen is destroyed, though
    // Typography lives on.
    QObject::connect(&type, &Typography::changed, screen, follow);
    QObject::connect(cards, &ChoiceCards::chosen, screen, [t](const QVariant& value) {
        // A value that names no face is ignored and leaves the current choice alone.
        if (auto face = ReadingFaces::fromRaw(value.toString())) {
            t->setReadingFace(*face);
            // A family left set would win over the face just picked, as it does in the preview's
            // readingFont, and the choice would not show.
            t->setReadingFamily(std::nullopt);
        }
    });
    QObject::connect(size, &SizeSlider::moved, screen, [t](int points) { t->setReadingSize(points); });
    return screen;
}

// The flag is written as the screen is built, before it is shown, so build it only for a reader
// who will see it.
QWidget* capture(SettingsHost& host, QSettings& settings, QWidget* parent) {
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("SetupCapture"));
    auto* stack = column(screen);
    stack->addWidget(new CaptureShortcutRows(host, true, screen));
    stack->addSpacing(16);
    stack->addWidget(note(QStringLiteral("Dropping a file or link on the window works without Accessibility."), screen));
    stack->addSpacing(8);
    stack->addWidget(note(QStringLiteral("What you highlight is stored on this computer. Nothing is sent until you "
                                         "connect AI."),
                          screen));
    // The capture card explains highlights only to a reader who has not read this.
    settings.setValue(QString::fromLatin1(SetupProgress::memoryStatedKey), true);
    return screen;
}

} // namespace lumera::SetupScreens
