/*
 * Builds a settings page out of groups of rows and ties the controls to two stores: Typography for
 * faces, families, sizes and spacing, Preferences for the theme and the speed-read face. Data runs
 * in a loop: a control's signal calls a setter on Typography, and Typography's changed signal runs
 * one refresh that reads the stored values back into the controls, so a change made elsewhere
 * shows here too. A face card and a system family answer the same question, so a set family leaves
 * the cards unselected and choosing a card clears the family. The theme goes through Preferences,
 * whose changed signal makes the page apply the look.
 */
#include "settings/AppearanceSettings.h"

#include "settings/ChoiceCards.h"
#include "settings/FontFamilyPicker.h"
#include "settings/Preferences.h"
#include "settings/SettingsBindings.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SizeSlider.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/FloatingStrip.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

// Seen on the two System fonts buttons. The code picker is given a none text, and its button
// prefers that.
const QString placeholder = QStringLiteral("Choose\u2026");

// The desktop's own faces stand where the system faces are named, under their real names.
QString systemFamily(Faces::Design design) {
    // Just the family name is taken from this font, so the size passed in never reaches the
    // screen.
    return Faces::systemFont(13, Faces::Weight::regular, design).family();
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point here when a face is
// added to ReadingFace.
QString AppearanceSettings::faceName(ReadingFace face) {
    switch (face) {
    case ReadingFace::sourceSerif: return QStringLiteral("Source Serif");
    case ReadingFace::literata: return QStringLiteral("Literata");
    case ReadingFace::atkinson: return QStringLiteral("Atkinson Hyperlegible");
    case ReadingFace::ovrelMono: return QStringLiteral("Ovrel Mono");
    case ReadingFace::sourceSans: return QStringLiteral("Source Sans");
    // value_or evaluates its argument in either case, so the system font is looked up even when
    // the face has a family of its own.
    case ReadingFace::sf: return ReadingFaces::family(face).value_or(systemFamily(Faces::Design::standard));
    case ReadingFace::inter: return QStringLiteral("Inter");
    }
    // Reached just for a value outside the cases above. It gives an empty label where running off
    // the end of the function would be undefined behaviour.
    return {};
}

namespace {

// Tries three sources in order: the desktop's family for sf, then the system font, then the face
// by its regular name.
QFont sampleFont(ReadingFace face, double size) {
    // Either step can come back empty, and then control falls through to the name test below.
    if (face == ReadingFace::sf)
        if (const auto desktop = ReadingFaces::family(face))
            if (const auto font = Faces::familyFont(*desktop, Faces::Weight::regular, size)) return *font;
    const QString regular = ReadingFaces::names(face).regular;
    // An empty name or one that starts with a dot never reaches Faces::font; both get the system
    // font.
    if (regular.isEmpty() || regular.startsWith(QLatin1Char('.')))
        return Faces::systemFont(size, Faces::Weight::regular, Faces::Design::standard);
    return Faces::font(regular, false, size);
}

// Each card carries the face's raw string as its value. The art function here and the chosen
// handlers in the constructor turn it back into a face with fromRaw.
ChoiceCards* faceCards(const std::vector<ReadingFace>& faces, int columns, const QString& sample, double size) {
    std::vector<ChoiceCards::Option> options;
    for (ReadingFace face : faces) options.push_back({ReadingFaces::rawValue(face), AppearanceSettings::faceName(face), std::nullopt});
    // The captures are copies because the cards call this at each paint, long after faceCards has
    // returned; references would dangle.
    auto art = [sample, size](QPainter& painter, const QRectF& well, const QVariant& value) {
        const auto face = ReadingFaces::fromRaw(value.toString());
        // A value that names no face leaves the well blank and the painter untouched.
        if (!face) return;
        painter.setFont(sampleFont(*face, size));
        painter.setPen(Palette::color(Palette::ink));
        painter.drawText(well, Qt::AlignCenter, sample);
    };
    return new ChoiceCards(std::move(options), columns, art);
}

SettingsRow* row(const QString& title, QWidget* control) { return new SettingsRow(title, control); }

} // namespace

ChoiceCards* AppearanceSettings::pageFaceCards(int columns) {
    return faceCards(ReadingFaces::readingFaces(), columns, QStringLiteral("Aa"), 30);
}

// The invalid QVariant equals no card's string, so ChoiceCards::selectedIndex gives -1 and no card
// is outlined. With literata stored and no family the result is literata's raw value; with a
// family set the stored face is ignored but not lost.
QVariant AppearanceSettings::cardSelection(ReadingFace face, const std::optional<QString>& family) {
    if (family) return {};
    return ReadingFaces::rawValue(face);
}

void AppearanceSettings::applyTheme(AppTheme theme) { AppearanceState::shared().setTheme(rawValue(theme)); }

void AppearanceSettings::restoreDefaults(Preferences& preferences, Typography& type) {
    type.setReadingFace(ReadingFace::sourceSerif);
    type.setReadingSize(Typography::defaultReadingSize);
    type.setInterfaceFace(ReadingFace::sourceSans);
    type.setInterfaceSize(Typography::defaultInterfaceSize);
    // The families go too: one left set would override the default face and keep its card
    // unselected.
    type.setReadingFamily(std::nullopt);
    type.setInterfaceFamily(std::nullopt);
    type.setCodeFamily(std::nullopt);
    type.setWideSpacing(false);
    // This stores the theme without applying it. The look follows through the constructor's
    // handler for Preferences::changed, which calls applyTheme.
    preferences.set(QString::fromLatin1(Preferences::themeKey), rawValue(AppTheme::system));
}

AppearanceSettings::AppearanceSettings(Preferences& preferences, Typography& type, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The lambdas below outlive this constructor and hold these pointers. Naming the reference
    // parameters in a [=] capture would try to copy the objects themselves. Both objects must
    // outlive the page.
    Preferences* p = &preferences;
    Typography* t = &type;
    const QString themeKey = QString::fromLatin1(Preferences::themeKey);

    auto* look = new SettingsGroup(std::nullopt, std::nullopt, true, this);
    auto* theme = SettingsBindings::pills(preferences, themeKey,
                                         {{QStringLiteral("system"), QStringLiteral("System")},
                                          {QStringLiteral("light"), QStringLiteral("Light")},
                                          {QStringLiteral("dark"), QStringLiteral("Dark")}},
                                         [p] { return QVariant(rawValue(p->theme())); });
    // The look follows the setting whenever it changes while the page shows.
    connect(&preferences, &Preferences::changed, theme, [p, themeKey](const QString& changed) {
        // An empty key counts as a change that may touch any setting, so the theme is applied
        // again then as well.
        if (changed.isEmpty() || changed == themeKey) applyTheme(p->theme());
    });
    look->add(row(QStringLiteral("Appearance"), theme));
    stack->addWidget(look);

    // Page text.
    auto* page = new SettingsGroup(QStringLiteral("Page text"), std::nullopt, false, this);
    auto* pageCards = pageFaceCards(2);
    page->add(pageCards);
    auto* pageFamily = new FontFamilyPicker(FontFamily::installed(), std::nullopt, placeholder);
    page->add(row(QStringLiteral("System fonts"), pageFamily));
    // The slider's bounds are whole numbers, so int() would cut a fractional limit toward zero.
    auto* pageSize = new SizeSlider(QStringLiteral("Reading size"), int(Typography::leastReadingSize),
                                    int(Typography::mostReadingSize));
    page->add(row(QStringLiteral("Size"), pageSize));
    // The values are bools, so the refresh can pass wideSpacing() straight in and the chosen
    // handler reads them back with toBool().
    auto* spacing = new SettingsPills({{false, QStringLiteral("Normal")}, {true, QStringLiteral("Wide")}});
    page->add(row(QStringLiteral("Spacing"), spacing));
    // The second argument is the picker's none text: its list opens with a row named after the
    // desktop's monospaced family, and choosing that row stores nullopt as the code family.
    auto* code = new FontFamilyPicker(FontFamily::monospaced(), systemFamily(Faces::Design::monospaced), placeholder);
    page->add(row(QStringLiteral("Code typeface"), code));
    page->add(row(QStringLiteral("Speed read typeface"),
                  SettingsBindings::pills(preferences, QString::fromLatin1(Preferences::wordFontKey),
                                          {{QStringLiteral("sans"), systemFamily(Faces::Design::standard)},
                                           {QStringLiteral("serif"), QStringLiteral("Literata")}},
                                          [p] { return QVariant(rawValue(p->wordFont())); })));
    stack->addWidget(page);

    // Interface text.
    auto* interface = new SettingsGroup(QStringLiteral("Interface text"), std::nullopt, false, this);
    auto* interfaceCards = faceCards(ReadingFaces::interfaceFaces(), 3, QStringLiteral("Reading 19"), 20);
    interface->add(interfaceCards);
    auto* interfaceFamily = new FontFamilyPicker(FontFamily::installed(), std::nullopt, placeholder);
    interface->add(row(QStringLiteral("System fonts"), interfaceFamily));
    auto* interfaceSize = new SizeSlider(QStringLiteral("Interface size"), int(Typography::leastInterfaceSize),
                                         int(Typography::mostInterfaceSize));
    interface->add(row(QStringLiteral("Size"), interfaceSize));
    stack->addWidget(interface);

    stack->addSpacing(24);
    auto* restore = new ReaderButton(QStringLiteral("Restore defaults"), ReaderButton::Kind::ghost,
                                     ReaderButton::Size::small, this);
    restore->setObjectName(QStringLiteral("RestoreDefaults"));
    stack->addWidget(restore, 0, Qt::AlignLeft);

    // Reads Typography into its controls in one go. It captures the widget pointers by value,
    // since the connection below keeps a copy after the constructor's locals are gone.
    auto follow = [=] {
        pageCards->setSelection(cardSelection(t->readingFace(), t->readingFamily()));
        pageFamily->setSelection(t->readingFamily());
        pageSize->setValue(t->readingSize());
        spacing->setSelection(t->wideSpacing());
        code->setSelection(t->codeFamily());
        interfaceCards->setSelection(cardSelection(t->interfaceFace(), t->interfaceFamily()));
        interfaceFamily->setSelection(t->interfaceFamily());
        interfaceSize->setValue(t->interfaceSize());
    };
    // The first fill comes before the handlers below are connected, so nothing a control might
    // signal while it is being filled is written back to Typography.
    follow();
    connect(&type, &Typography::changed, this, follow);
    connect(pageCards, &ChoiceCards::chosen, this, [t](const QVariant& value) {
        if (auto face = ReadingFaces::fromRaw(value.toString())) {
            t->setReadingFace(*face);
            // Without this a family chosen earlier would stay in force, and the next refresh would
            // take the outline off the card just clicked.
            t->setReadingFamily(std::nullopt);
        }
    });
    connect(interfaceCards, &ChoiceCards::chosen, this, [t](const QVariant& value) {
        if (auto face = ReadingFaces::fromRaw(value.toString())) {
            t->setInterfaceFace(*face);
            t->setInterfaceFamily(std::nullopt);
        }
    });
    connect(pageFamily, &FontFamilyPicker::chosen, this, [t](const auto& family) { t->setReadingFamily(family); });
    connect(interfaceFamily, &FontFamilyPicker::chosen, this,
            [t](const auto& family) { t->setInterfaceFamily(family); });
    // The code picker can hand over nullopt, from its none row, which clears the stored family.
    connect(code, &FontFamilyPicker::chosen, this, [t](const auto& family) { t->setCodeFamily(family); });
    connect(pageSize, &SizeSlider::moved, this, [t](int points) { t->setReadingSize(points); });
    connect(interfaceSize, &SizeSlider::moved, this, [t](int points) { t->setInterfaceSize(points); });
    connect(spacing, &SettingsPills::chosen, this, [t](const QVariant& wide) { t->setWideSpacing(wide.toBool()); });
    connect(restore, &ReaderButton::clicked, this, [p, t] { restoreDefaults(*p, *t); });
}

} // namespace lumera
