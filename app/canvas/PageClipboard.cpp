#include "canvas/PageClipboard.h"

#include "Platform/AppSupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

namespace lumera::PageClipboard {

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

void put(const QString& text) {
#ifndef NDEBUG
    if (usesTestSink()) {
        QSaveFile sink(QDir(AppSupport::directory()).filePath(QString::fromLatin1(testSinkName)));
        if (sink.open(QIODevice::WriteOnly)) {
            sink.write(text.toUtf8());
            sink.commit();
        }
        return;
    }
#endif
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(html(text));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace lumera::PageClipboard
