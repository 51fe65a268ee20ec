/*
 * Builds the page from two stacked groups of rows and ties their controls to the shared
 * preferences, which hold all the state. The switch and the pills come ready-wired from
 * SettingsBindings and the voice row from ReadAloudSettings. The pace menu is wired here by hand,
 * since its option list itself depends on the stored pace. The controls keep a pointer or
 * reference to the preferences, so that object must outlive the page.
 */
#include "settings/ReadingSettings.h"

#include "style/InkSwitch.h"
#include "settings/Preferences.h"
#include "settings/ReadAloudSettings.h"
#include "settings/SettingsBindings.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"

#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr int paceStep = 25;

QString key(const char* name) { return QString::fromLatin1(name); }

} // namespace

// A pace that the steps miss is appended, so the menu still has a label to show for it. With steps
// from 150, a current pace of 310 passes 300 and 325 unmatched and ends up last as "310 wpm"; 300
// is found in the loop and adds nothing.
std::vector<SettingsMenu::Option> ReadingSettings::paceOptions(int current) {
    std::vector<SettingsMenu::Option> made;
    bool listed = false;
    for (int wpm = Preferences::leastWPM; wpm <= Preferences::mostWPM; wpm += paceStep) {
        made.push_back({wpm, QString::number(wpm) + QStringLiteral(" wpm")});
        listed = listed || wpm == current;
    }
    if (!listed) made.push_back({current, QString::number(current) + QStringLiteral(" wpm")});
    return made;
}

ReadingSettings::ReadingSettings(Preferences& preferences, QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* page = new SettingsGroup(QStringLiteral("Page"), std::nullopt, true, this);
    page->add(new SettingsRow(QStringLiteral("Hide panes while reading"),
                              SettingsBindings::toggle(preferences, key(Preferences::foldPanesKey),
                                                       QStringLiteral("Hide panes while reading"))));
    stack->addWidget(page);

    auto* aids = new SettingsGroup(QStringLiteral("Aids"), QStringLiteral("None uses AI."), false, this);
    Preferences* p = &preferences;
    aids->add(new SettingsRow(
        QStringLiteral("New documents start with"),
        SettingsBindings::pills(preferences, key(ReaderSettings::readingAidKey),
                                {{QStringLiteral("none"), QStringLiteral("None")},
                                 {QStringLiteral("guide"), QStringLiteral("Guide")},
                                 {QStringLiteral("speed"), QStringLiteral("Speed read")}},
                                [p] { return QVariant(rawValue(p->readingAid())); })));
    auto* guide = new SettingsRow(
        QStringLiteral("Guide"),
        SettingsBindings::pills(preferences, key(ReaderSettings::guidePaceKey),
                                {{QStringLiteral("steps"), QStringLiteral("Self-paced")},
                                 {QStringLiteral("timed"), QStringLiteral("Timed")}},
                                [p] { return QVariant(GuideState::rawValue(p->guidePace())); }));
    guide->setDetail(QStringLiteral("One line at a time"));
    aids->add(guide);
    aids->add(ReadAloudSettings::makeRow(aids));

    auto* pace = new SettingsMenu;
    // Options go in before the selection, because setSelection looks its label up in the list for
    // the accessible name. Rebuilding the list also drops an odd pace once a listed one has
    // replaced it.
    auto showPace = [pace, p] {
        pace->setOptions(paceOptions(p->wpm()));
        pace->setSelection(p->wpm());
    };
    showPace();
    connect(pace, &SettingsMenu::chosen, pace,
            [p](const QVariant& value) { p->set(key(ReaderSettings::wpmKey), value.toInt()); });
    connect(&preferences, &Preferences::changed, pace, [showPace](const QString& changed) {
        // An empty key counts as a change to any preference, so the pace is read again then too.
        if (changed.isEmpty() || changed == key(ReaderSettings::wpmKey)) showPace();
    });
    auto* speed = new SettingsRow(QStringLiteral("Speed read"), pace);
    speed->setDetail(QStringLiteral("\u2191 \u2193 while reading"));
    aids->add(speed);
    stack->addWidget(aids);
}

} // namespace lumera
