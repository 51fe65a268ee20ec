/*
 * Turns a selection or handed-over text into a document and passes it to the storing function,
 * once trust and exclusions allow it. A capture runs from the request through the grab and the
 * import to storing, with the capturing flag raised before the grab and lowered at the end.
 * Handed-over text needs no trust or flag and is answered synchronously. The trust flag is first
 * read in the constructor and later refreshed from a worker thread. Coroutines that use the object
 * after a wait hold a QPointer, since it may be destroyed while they are suspended.
 */
#include "capture/SelectionCapture.h"

#include "Import/Importer.h"
#include "Platform/OwnedWait.h"
#include "capture/MemoryExclusions.h"

#include <QPointer>
#include <QtConcurrentRun>

namespace lumera {

SelectionCapture::SelectionCapture(Parts parts, QObject* parent)
    : QObject(parent), clock_(std::move(parts.clock)), notices_(parts.notices), card_(parts.card),
      grab_(std::move(parts.grab)), readTrust_(std::move(parts.readTrust)),
      askForAccessibility_(std::move(parts.askForAccessibility)),
      watchActivation_(std::move(parts.watchActivation)),
      storeAndOpen_(std::move(parts.storeAndOpen)) {
    // Read at once: a hot key or selection address can arrive before the store opens.
    if (readTrust_) accessibilityTrusted_ = readTrust_();
}

void SelectionCapture::askForAccessibility() {
    if (askForAccessibility_) askForAccessibility_();
}

void SelectionCapture::readSelection() {
    if (isCapturing_) return;
    if (!accessibilityTrusted_) {
        // Shown until another notice replaces it: the reader has something to do.
        notices_.setNotice(QStringLiteral("Allow Lumera in Accessibility to read selections"));
        if (askForAccessibility_) askForAccessibility_();
        return;
    }
    // Checked before the flag is raised: without a grab no coroutine would run to lower it, and
    // each later request would be ignored.
    if (!grab_) return;
    setCapturing(true);
    captureSelection();
}

QCoro::Task<> SelectionCapture::captureSelection() {
    QPointer<SelectionCapture> capture(this);
    // The grab may be a coroutine whose captures live in its closure: that closure stays in
    // this frame while the grab runs, even if the capture goes meanwhile.
    const SelectionGrab grab = grab_;
    auto pending = grab();
    std::optional<Captured> captured = co_await pending;
    if (!capture) co_return;
    if (!captured) {
        notices_.report(QStringLiteral("Select some text first"));
    } else if (!isExcluded(captured->app, captured->url)) {
        co_await readCaptured(std::move(*captured), Source::Kind::selection);
    }
    // Storing can suspend as well, so the object is checked a second time before its flag is
    // touched.
    if (capture) setCapturing(false);
}

Document SelectionCapture::importText(const std::optional<QString>& html,
                                      const std::optional<QString>& text,
                                      const std::optional<QString>& app, Source::Kind kind,
                                      const Clock& clock) {
    Source source;
    source.kind = kind;
    source.app = app;
    // Non-empty HTML takes precedence, with the plain text passed along; otherwise the text alone
    // is imported, and absent text counts as an empty string.
    if (html && !html->isEmpty())
        return Importer::document(*html, text, source, std::nullopt, clock);
    return Importer::document(text.value_or(QString()), source, std::nullopt, clock);
}

QCoro::Task<> SelectionCapture::readCaptured(Captured captured, Source::Kind kind) {
    Document document;
    try {
        document = importText(captured.html, captured.text, captured.app, kind, clock_);
    } catch (...) {
        // The exception ends here, so a waiting captureSelection resumes normally and still lowers
        // the capturing flag.
        notices_.reportError(std::current_exception());
        co_return;
    }
    auto storing = storeAndOpen_(std::move(document));
    co_await storing;
}

std::optional<QString> SelectionCapture::readHandedOver(const Captured& captured) {
    const QString unreadable = QStringLiteral("No readable text");
    if (captured.isEmpty()) return unreadable;
    if (const auto entry = savedExclusions().excluding(captured.app, captured.url)) {
        // Called only to show the card; the entry found above already settles the refusal and
        // supplies the returned sentence.
        isExcluded(captured.app, captured.url);
        return *entry + QStringLiteral(" is on your exclude list");
    }
    Document document;
    try {
        document = importText(captured.html, captured.text, captured.app, Source::Kind::selection,
                              clock_);
    } catch (...) {
        return unreadable;
    }
    // The task is not awaited, so an answer of none means that the text was passed on for storing,
    // not that storing has finished.
    storeAndOpen_(std::move(document));
    return std::nullopt;
}

void SelectionCapture::setCapturing(bool capturing) {
    if (capturing == isCapturing_) return;
    isCapturing_ = capturing;
    emit isCapturingChanged();
}

bool SelectionCapture::isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url) {
    const auto entry = savedExclusions().excluding(app, url);
    if (!entry) return false;
    if (card_)
        card_->show(
            {CaptureFeedback::Nothing{*entry + QStringLiteral(" is on your exclude list")}}, false);
    return true;
}

void SelectionCapture::setAccessibilityTrusted(bool trusted) {
    if (trusted == accessibilityTrusted_) return;
    accessibilityTrusted_ = trusted;
    emit accessibilityTrustedChanged();
}

QCoro::Task<> SelectionCapture::refreshAccessibility() {
    if (!readTrust_) co_return;
    QPointer<SelectionCapture> capture(this);
    // The worker runs its own copy of the function and so does not reach into this object; the
    // result is applied only if the object still exists.
    const bool trusted = co_await owned(this, QtConcurrent::run(readTrust_));
    if (capture) capture->setAccessibilityTrusted(trusted);
}

void SelectionCapture::watchActivation() {
    if (!watchActivation_) return;
    QPointer<SelectionCapture> capture(this);
    // The callback may be kept longer than this object lives; the QPointer then turns it into a
    // no-op.
    watchActivation_([capture] {
        if (capture) capture->refreshAccessibility();
    });
}

QCoro::Task<> SelectionCapture::watchAccessibility(std::stop_token stop) {
    QPointer<SelectionCapture> capture(this);
    while (capture && !stop.stop_requested()) {
        auto reading = capture->refreshAccessibility();
        co_await reading;
        // Either condition may have changed during the reading, and the pause below takes both its
        // owner and its interval from the object.
        if (!capture || stop.stop_requested()) co_return;
        co_await pause(this, capture->trustWatchInterval);
    }
}

} // namespace lumera
