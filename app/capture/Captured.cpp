/*
 * Obtains the text selected in the application in front, or the clipboard's content, as one value
 * with optional parts. Grabbing goes from passive reads to a synthetic copy, and the first usable
 * result ends the search. Clipboard and PRIMARY data pass through the same reader. The synthetic
 * copy takes a snapshot of the clipboard before the keys are pressed and restores it once the
 * result has been read.
 */
#include "capture/Captured.h"

#include "Platform/AppSupport.h"
#include "Platform/OwnedWait.h"
#include "platform/AtspiSelection.h"
#include "platform/ClipboardSnapshot.h"
#include "platform/FrontWindow.h"
#include "platform/X11Keyboard.h"
#include "platform/X11Session.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>

namespace lumera {

using namespace std::chrono_literals;

namespace {

// 25 checks with 20 ms pauses limit the wait for released keys to about half a second; after that
// the grab goes on even if a modifier is still held.
constexpr int modifierChecks = 25;
constexpr auto modifierPause = 20ms;
constexpr auto copyPoll = 20ms;
constexpr auto copySettle = 40ms;
constexpr auto copyDeadline = 2s;
const char* const testClipboardFile = "com.orvanek.lumera.test";

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

std::optional<Captured> fromText(const std::optional<QString>& text, const std::optional<QString>& app) {
    if (!text || text->isEmpty())
        return std::nullopt;
    Captured captured;
    captured.text = *text;
    captured.app = app;
    return captured;
}

// Waits for the clipboard to change, then a moment more for the copy to settle.
QCoro::Task<bool> waitForChange(const ClipboardWatch& watch, int from, std::chrono::steady_clock::time_point until) {
    // The deadline is tested before each pause, so a change seen after the last pause still
    // counts. With a 2 s deadline the wait can nominally reach 2 s + 20 ms + 40 ms = 2.06 s.
    while (std::chrono::steady_clock::now() < until) {
        co_await pause(noOwner, copyPoll);
        if (watch.changes() != from) {
            co_await pause(noOwner, copySettle);
            co_return true;
        }
    }
    co_return false;
}

// The last road: Ctrl+C in the application in front, read, and the clipboard put back.
QCoro::Task<std::optional<Captured>> copyAndRead(const std::optional<FrontApp>& front) {
    const std::optional<QString> app = front ? std::optional(front->name) : std::nullopt;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The snapshot and the watch must both precede the key press: the copy replaces what the
    // snapshot saves, and the watch has to be there to count the change.
    const ClipboardSnapshot snapshot = ClipboardSnapshot::of(clipboard->mimeData(QClipboard::Clipboard));
    ClipboardWatch watch;
    const auto start = std::chrono::steady_clock::now();
    if (!X11Keyboard::pressCtrl(u"c"))
        co_return std::nullopt;
    if (!co_await waitForChange(watch, 0, start + copyDeadline))
        co_return std::nullopt; // nothing copied: the clipboard was never touched
    const QMimeData* copied = clipboard->mimeData(QClipboard::Clipboard);
    // Content and marker are both taken before the restore, because the clipboard's data pointer
    // must not be used once the clipboard changes.
    Captured captured = copied ? Captured::read(*copied, app) : Captured{};
    const bool empty = copied && Captured::copiedFromEmptySelection(*copied);
    // Restoring comes before the blank check, so the old content returns even when the copy turns
    // out to be useless.
    snapshot.restore();
    if (empty || captured.isBlank())
        co_return std::nullopt;
    co_return captured;
}

} // namespace

bool Captured::isEmpty() const {
    const bool noHTML = !html || html->isEmpty();
    return noHTML && blank(text.value_or(QString()));
}

bool Captured::isBlank() const {
    // Present text decides alone, whatever the HTML holds: an image's HTML with the text " " is
    // blank, though not empty. The same HTML with no text at all is neither.
    if (text)
        return blank(*text);
    return isEmpty();
}

Captured Captured::read(const QMimeData& data, const std::optional<QString>& app) {
    Captured captured;
    if (data.hasHtml())
        captured.html = data.html();
    if (data.hasText())
        captured.text = data.text();
    if (data.hasFormat(QString::fromLatin1(sourceURLType))) {
        QUrl url(QString::fromUtf8(data.data(QString::fromLatin1(sourceURLType))).trimmed());
        const QString scheme = url.scheme().toLower();
        // An invalid address or another scheme, such as file, leaves the url unset without failing
        // the read.
        if (url.isValid() && (scheme == u"http" || scheme == u"https"))
            captured.url = url;
    }
    captured.app = app;
    return captured;
}

bool Captured::copiedFromEmptySelection(const QMimeData& data) {
    const QString type = QString::fromLatin1(customDataType);
    if (!data.hasFormat(type))
        return false;
    const QString marker = QString::fromLatin1(emptySelectionMarker);
    // The browser's custom data stores its strings as UTF-16, so the marker is searched for as raw
    // bytes, two for each code unit, without parsing the container around it.
    const QByteArray utf16(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2);
    return data.data(type).contains(utf16);
}

std::optional<Captured> Captured::current() {
    Captured captured;
    if (AppSupport::isOverridden()) {
        QFile file(QDir(AppSupport::directory()).filePath(QString::fromLatin1(testClipboardFile)));
        if (file.open(QIODevice::ReadOnly))
            captured.text = QString::fromUtf8(file.readAll());
    } else if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        captured = read(*data, std::nullopt);
    }
    if (captured.isEmpty())
        return std::nullopt;
    return captured;
}

QCoro::Task<std::optional<Captured>> Captured::grab() {
    // Noted before the first pause, so the name, process and terminal checks below all concern the
    // application that was in front when the grab began.
    const std::optional<FrontApp> front = FrontWindow::current();
    const std::optional<QString> app = front ? std::optional(front->name) : std::nullopt;
    if (!isTrusted())
        co_return std::nullopt;
    // Let go of the shortcut's keys first, so they do not join the synthetic copy.
    for (int check = 0; check < modifierChecks && X11Keyboard::modifiersHeld(); ++check)
        co_await pause(noOwner, modifierPause);

    if (front && front->pid) {
        if (auto text = fromText(AtspiSelection::selectedText(*front->pid), app))
            co_return text;
    }
    if (front && FrontWindow::ownsPrimary(*front)) {
        if (const QMimeData* primary = QGuiApplication::clipboard()->mimeData(QClipboard::Selection)) {
            Captured selected = read(*primary, app);
            if (!selected.isBlank() && !copiedFromEmptySelection(*primary))
                co_return selected;
        }
    }
    // Tested only after the two passive reads, so text selected in a terminal can still be
    // captured through them.
    if (front && front->isTerminal())
        co_return std::nullopt;
    co_return co_await copyAndRead(front);
}

bool Captured::isTrusted() {
    return X11Session::display() != nullptr || AtspiSelection::enabled();
}

void Captured::askForAccessibility() {
    if (AppSupport::isOverridden())
        return;
    if (!AtspiSelection::enabled())
        AtspiSelection::enable();
}

} // namespace lumera
