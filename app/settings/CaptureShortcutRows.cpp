/*
 * Fills a settings group with two shortcut recorders and, between them, a row that shows whether
 * the desktop grants accessibility access. The host owns that fact: its changed signal leads to
 * follow(), which works out one of three states and swaps the row's control when the state differs
 * from the one drawn. The group asks the host to watch the access while it exists and stops the
 * watch when destroyed, so the host must outlive it.
 */
#include "settings/CaptureShortcutRows.h"

#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsRow.h"
#include "settings/ShortcutRecorder.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"

#include <QGuiApplication>
#include <QHBoxLayout>

namespace lumera {

namespace {

// "Allowed" with its check, in the colour of things that are done.
QWidget* allowedMark() {
    auto* mark = new QWidget;
    mark->setObjectName(QStringLiteral("AccessAllowed"));
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* dot = new StyledLabel(&TextStyle::small, SettingsLook::ok, mark);
    dot->setText(QStringLiteral("\u2713"));
    auto* word = new StyledLabel(&TextStyle::small, SettingsLook::ok, mark);
    word->setText(QStringLiteral("Allowed"));
    row->addWidget(dot);
    row->addWidget(word);
    return mark;
}

} // namespace

CaptureShortcutRows::CaptureShortcutRows(SettingsHost& host, bool first, QWidget* parent)
    : SettingsGroup(QStringLiteral("Shortcuts"), std::nullopt, first, parent), host(host) {
    ShortcutRecording& recording = ShortcutRecording::shared();
    // The shared recording gets its host before any recorder is built on it.
    recording.setHost(&host);
    // A screen reader hears each recorder by the shortcut it records, its field and arrow in it.
    const auto recorderRow = [&recording](const QString& title, ShortcutRecording::Shortcut shortcut) {
        auto* recorder = new ShortcutRecorder(recording, shortcut);
        recorder->setAccessibleName(title);
        return new SettingsRow(title, recorder);
    };
    add(recorderRow(QStringLiteral("Read selection"), ShortcutRecording::Shortcut::selection));
    // The row starts without a control; the follow() call below supplies the first one.
    accessRow = new SettingsRow(QStringLiteral("Accessibility"), nullptr);
    accessRow->setSub(true);
    add(accessRow);
    add(recorderRow(QStringLiteral("Resume reading"), ShortcutRecording::Shortcut::resume));
    follow();
    connect(&host, &SettingsHost::changed, this, &CaptureShortcutRows::follow);
    // Coming back from the desktop's settings: read the bus again at once.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The constructor's parameter has the same name as the member and is not captured, so the
        // member is reached through this.
        if (state == Qt::ApplicationActive) this->host.watchAccessibility(true);
    });
    host.watchAccessibility(true);
}

// Ends the watch that the constructor began.
CaptureShortcutRows::~CaptureShortcutRows() { host.watchAccessibility(false); }

void CaptureShortcutRows::follow() {
    // Granted access wins over everything else. Without it, the row waits if the button has been
    // pressed in this object's lifetime and otherwise offers the button.
    const Access now = host.accessibilityTrusted() ? Access::allowed : asked ? Access::waiting : Access::ask;
    // shown starts as ask, so on a first call that also finds ask the comparison alone would
    // return here and leave the row with no control. drawn forces that first drawing.
    if (now == shown && drawn) return;
    shown = now;
    drawn = true;
    accessRow->setDetail(now == Access::allowed
                             ? std::nullopt
                             : std::optional<QString>(QStringLiteral("For Read selection: turn on ") +
                                                      host.applicationName()));
    switch (now) {
    case Access::allowed: accessRow->setControl(allowedMark()); break;
    case Access::waiting: {
        auto* waiting = new StyledLabel(&TextStyle::small, Palette::muted);
        waiting->setText(QStringLiteral("Waiting for Settings\u2026"));
        accessRow->setControl(waiting);
        break;
    }
    case Access::ask: {
        auto* open = new ReaderButton(QStringLiteral("Open Settings"), ReaderButton::Kind::ghost,
                                      ReaderButton::Size::small);
        open->setObjectName(QStringLiteral("OpenAccessibilitySettings"));
        connect(open, &ReaderButton::clicked, this, [this] {
            // This has to come before follow(): with asked still false the state would be ask
            // again, and the early return would leave the button in place.
            asked = true;
            this->host.askForAccessibility();
            this->host.watchAccessibility(true);
            follow();
        });
        accessRow->setControl(open);
        break;
    }
    }
}

} // namespace lumera
