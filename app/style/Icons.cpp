/*
 * Turns a symbol name into a coloured pixmap in steps: the table gives the icon's name, the name
 * gives an SVG file, and the file's text is recoloured, given a stroke width and rasterized. Two
 * static hashes, one of file bytes and one of finished pixmaps, last as long as the process and
 * take no lock. A failure at any step ends in a null pixmap, which drawing skips.
 */
#include "style/Icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace lumera::Icons {

namespace {

struct Entry {
    const char* symbol;
    const char* lucide;
};

// Each symbol name a view uses, with the Lucide icon drawn for it.
constexpr Entry table[] = {
    {"sidebar.left", "panel-left"},
    {"chevron.left", "chevron-left"},
    {"chevron.right", "chevron-right"},
    {"chevron.up", "chevron-up"},
    {"chevron.down", "chevron-down"},
    {"ellipsis", "ellipsis"},
    {"xmark", "x"},
    {"checkmark", "check"},
    {"magnifyingglass", "search"},
    {"doc", "file"},
    {"plus", "plus"},
    {"folder.badge.plus", "folder-plus"},
    {"play", "play"},
    {"bolt", "zap"},
    {"minus", "minus"},
    {"accessibility", "accessibility"},
    {"text.line.first.and.arrowtriangle.forward", "list-start"},
    {"speaker.wave.2", "volume-2"},
    {"highlighter", "highlighter"},
    {"folder.fill", "folder"},
    {"gearshape", "settings"},
    {"arrow.down.circle", "circle-arrow-down"},
    {"chevron.up.chevron.down", "chevrons-up-down"},
    {"arrow.uturn.backward", "undo-2"},
    {"checkmark.circle.fill", "circle-check"},
    {"checklist", "list-checks"},
    {"doc.text", "file-text"},
    {"doc.richtext", "file-type"},
    {"doc.plaintext", "file-code"},
    {"bubble.left.and.bubble.right", "messages-square"},
    {"note.text", "sticky-note"},
    {"text.magnifyingglass", "file-search"},
    {"exclamationmark.circle", "circle-alert"},
    {"text.word.spacing", "text"},
    {"text.bubble", "message-square-text"},
};

// An icons folder beside the executable wins over the assets folder set at build time. With
// neither, the path returned does not exist, and reading an icon from it gives empty bytes.
QString iconFolder() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/icons");
    if (QDir(beside).exists()) return beside;
#ifdef LUMERA_ASSETS_DIR
    return QStringLiteral(LUMERA_ASSETS_DIR "/lucide-static/icons");
#else
    return beside;
#endif
}

QByteArray source(const QString& symbol) {
    static QHash<QString, QByteArray> read;
    const auto found = read.constFind(symbol);
    if (found != read.constEnd()) return *found;
    QFile file(iconFile(symbol));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A failed read is kept as empty bytes too, so a missing file is tried once and would not be
    // noticed if it appeared later.
    read.insert(symbol, bytes);
    return bytes;
}

// Lucide draws at 24 units with a 2-unit stroke; small icons read better a little lighter.
double strokeFor(double side) {
    // The limits are inclusive: side 14 takes 2.25 units, which is 14 / 24 * 2.25, about 1.3
    // points on screen; side 20 takes 2.0.
    return side <= 14 ? 2.25 : side <= 20 ? 2.0 : 1.75;
}

} // namespace

std::optional<QString> lucideName(const QString& symbol) {
    for (const Entry& entry : table)
        if (symbol == QLatin1String(entry.symbol)) return QString::fromLatin1(entry.lucide);
    return std::nullopt;
}

QStringList symbols() {
    QStringList names;
    for (const Entry& entry : table)
        names.append(QString::fromLatin1(entry.symbol));
    return names;
}

QString iconFile(const QString& symbol) {
    const auto lucide = lucideName(symbol);
    if (!lucide) return {};
    return QDir(iconFolder()).filePath(*lucide + QStringLiteral(".svg"));
}

QPixmap pixmap(const QString& symbol, const QColor& color, double side, double ratio) {
    static QHash<QString, QPixmap> drawn;
    // The key holds everything that changes the pixels, alpha included.
    const QString key = symbol + u'|' + color.name(QColor::HexArgb) + u'|' +
                        QString::number(side) + u'|' + QString::number(ratio);
    const auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;

    QByteArray svg = source(symbol);
    if (svg.isEmpty()) return {};
    // The SVG gets the colour without its alpha, which the painter's opacity adds below, so a half
    // transparent red is written as #ff0000 and drawn at about 0.5.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // Matches this exact text, so a shape with another stroke width keeps its own.
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(strokeFor(side)) +
                                          "\"");
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    // Rounded up to whole pixels and at least one: side 14 at ratio 1.25 is 17.5, so 18.
    const int pixels = std::max(1, int(std::ceil(side * ratio)));
    QPixmap image(pixels, pixels);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(color.alphaF());
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // Set after painting, because the render above works in raw pixels; set earlier, the painter
    // would scale by the ratio as well.
    image.setDevicePixelRatio(ratio);
    drawn.insert(key, image);
    return image;
}

void draw(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color,
          double side) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap image = pixmap(symbol, color, side, ratio);
    if (image.isNull()) return;
    // Centred without regard to the size of the rectangle: side 16 in a 30 by 20 rectangle at the
    // origin starts at (7, 2), and a larger icon spills over evenly.
    const QPointF corner(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.drawPixmap(corner, image);
}

} // namespace lumera::Icons
