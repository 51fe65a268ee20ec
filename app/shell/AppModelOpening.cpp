/*
 * Turns captured text into a document, then stores and opens it. A selection is grabbed first,
 * checked against the exclude list and imported, with isCapturing_ set throughout so that two
 * captures cannot overlap. Text handed over directly is checked and imported before the call
 * returns, and the caller gets either a sentence saying why it was refused or nothing.
 */
#include "Import/Importer.h"
#include "capture/MemoryExclusions.h"
#include "imports/OpeningModel.h"
#include "shell/AppModel.h"
#include "shell/AppSettings.h"

namespace lumera {

void AppModel::askForAccessibility() {
    if (askForAccessibility_) askForAccessibility_();
}

void AppModel::readSelection() {
    if (isCapturing_) return;
    if (!accessibilityTrusted_) {
        // Shown until another notice replaces it: the reader has something to do.
        notices_.setNotice(QStringLiteral("Allow Lumera in Accessibility to read selections"));
        if (askForAccessibility_) askForAccessibility_();
        return;
    }
    if (!grabSelection_) return;
    setCapturing(true);
    captureSelection();
}

QCoro::Task<> AppModel::captureSelection() {
    QPointer<AppModel> model(this);
    // The grab may be a coroutine whose captures live in its closure: that closure stays in
    // this frame while the grab runs, even if the model goes meanwhile.
    const SelectionGrab grab = grabSelection_;
    auto pending = grab();
    std::optional<Captured> captured = co_await pending;
    if (!model) co_return;
    if (!captured) {
        notices_.report(QStringLiteral("Select some text first"));
    } else if (!isExcluded(captured->app, captured->url)) {
        co_await readCaptured(std::move(*captured), Source::Kind::selection);
    }
    // Checked again because readCaptured waits too. The outcomes above all meet here, since a flag
    // left set would make readSelection ignore later requests.
    if (model) setCapturing(false);
}

Document AppModel::importText(const std::optional<QString>& html,
                              const std::optional<QString>& text, const std::optional<QString>& app,
                              Source::Kind kind, const Clock& clock) {
    Source source;
    source.kind = kind;
    source.app = app;
    // Empty HTML counts as none and the plain text is used; with neither, the importer gets an
    // empty string.
    if (html && !html->isEmpty())
        return Importer::document(*html, text, source, std::nullopt, clock);
    return Importer::document(text.value_or(QString()), source, std::nullopt, clock);
}

QCoro::Task<> AppModel::readCaptured(Captured captured, Source::Kind kind) {
    Document document;
    try {
        document = importText(captured.html, captured.text, captured.app, kind, clock_);
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    auto storing = opening_->storeAndOpen(std::move(document));
    co_await storing;
}

std::optional<QString> AppModel::readHandedOver(const Captured& captured) {
    const QString unreadable = QStringLiteral("No readable text");
    if (captured.isEmpty()) return unreadable;
    if (const auto entry = savedExclusions().excluding(captured.app, captured.url)) {
        // Called for the feedback it shows; the entry itself is already known and goes into the
        // returned sentence.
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
    // Not awaited, so an empty answer means the text was imported, not that storing has finished.
    opening_->storeAndOpen(std::move(document));
    return std::nullopt;
}

} // namespace lumera
