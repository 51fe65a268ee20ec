/*
 * Puts text on the clipboard or the selection as plain text and HTML, or writes it to a test file
 * in a debug build with an overridden support folder. Both entry points go through place.
 */
#include "canvas/PageClipboard.h"

#include "Platform/AppSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

namespace lumera::PageClipboard {

// Empty lines are dropped: "a", a blank line and "b" give two paragraphs. Escaping keeps "<" in
// the text from starting a tag.
QString html(const QString& text) {
    QStringList paragraphs;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paragraphs << QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    return paragraphs.join(QString());
}

bool usesTestSink() {
#ifdef NDEBUG
    return false;
#else
    return AppSupport::isOverridden();
#endif
}

namespace {

void place(const QString& text, QClipboard::Mode mode, const char* sinkName) {
#ifndef NDEBUG
    if (usesTestSink()) {
        QSaveFile sink(QDir(AppSupport::directory()).filePath(QString::fromLatin1(sinkName)));
        if (sink.open(QIODevice::WriteOnly)) {
            sink.write(text.toUtf8());
            sink.commit();
        }
        // Returns even when the file could not be opened, so the desktop's clipboard stays
        // untouched.
        return;
    }
#else
    Q_UNUSED(sinkName)
#endif
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection())
        return;
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(html(text));
    // The clipboard takes ownership of `data`.
    clipboard->setMimeData(data, mode);
}

} // namespace

void put(const QString& text) { place(text, QClipboard::Clipboard, testSinkName); }

void select(const QString& text) { place(text, QClipboard::Selection, testSelectionSinkName); }

} // namespace lumera::PageClipboard
