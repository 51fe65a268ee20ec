#include "project/LinkedFolder.h"

#include "project/LinkedFolderReveal.h"
#include "project/ProjectPageHost.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QtConcurrentRun>

namespace lumera {

namespace {

constexpr double symbolSide = 13;
constexpr double chevronSide = 9;
constexpr double spacing = 4;
constexpr double chipHeight = 20;

TextStyle chipStyle() {
    TextStyle style = TextStyle::small();
    style.weight = TextStyle::Weight::medium;
    return style;
}

} // namespace

LinkedFolder::LinkedFolder(const ProjectSource& source, const FolderSource& folder,
                           ProjectPageHost& host, QWidget* parent)
    : Pressable(parent), source_(source), folder(folder), host(&host) {
    setObjectName(QStringLiteral("LinkedFolder"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(displayName(folder.path) + QStringLiteral(", linked folder"));
    setToolTip(help(folder.files, false));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &Pressable::clicked, this, &LinkedFolder::pop);
    check();
}

QString LinkedFolder::displayName(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    const QString name = QFileInfo(trimmed).fileName();
    return name.isEmpty() ? trimmed : name;
}

QString LinkedFolder::shownPath(const QString& path, const QString& home) {
    if (home.isEmpty() || home == QStringLiteral("/")) return path;
    if (path == home) return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString LinkedFolder::help(qint64 files, bool missing) {
    if (missing) return QStringLiteral("Not found. Locate it, or unlink");
    return QLocale().toString(files) + (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
           QStringLiteral(". Claude can read them when you ask in the margin");
}

void LinkedFolder::check() {
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        setMissing(!watcher->result());
        watcher->deleteLater();
    });
    // Anything standing at the path counts, a plain file too.
    watcher->setFuture(QtConcurrent::run([path = folder.path] { return QFileInfo::exists(path); }));
}

void LinkedFolder::setMissing(bool missing) {
    missing_ = missing;
    setToolTip(help(folder.files, missing));
    update();
    emit checked(missing);
}

QMenu* LinkedFolder::menu() {
    if (!host) return nullptr;
    QMenu* shown = host->emptyMenu(this);
    QAction* header = shown->addAction(shownPath(folder.path, QDir::homePath()));
    header->setEnabled(false);
    const ProjectSource linked = source_;
    const QString path = folder.path;
    QPointer<ProjectPageHost> to = host;
    if (missing_) {
        connect(shown->addAction(QStringLiteral("Locate…")), &QAction::triggered, shown,
                [to, linked] { if (to) to->locateFolder(linked); });
    } else {
        connect(shown->addAction(QStringLiteral("Show in Files")), &QAction::triggered, shown,
                [path] { LinkedFolderReveal::reveal(path); });
    }
    connect(shown->addAction(QStringLiteral("Unlink")), &QAction::triggered, shown,
            [to, linked] { if (to) to->unlinkFolder(linked); });
    return shown;
}

void LinkedFolder::pop() {
    QMenu* shown = menu();
    if (!shown) return;
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(mapToGlobal(QPoint(0, int(chipHeight) + 4)));
}

QSize LinkedFolder::sizeHint() const {
    const double text = chipStyle().width(displayName(folder.path));
    return QSize(int(std::ceil(symbolSide + spacing + text + spacing + chevronSide)), int(chipHeight));
}

void LinkedFolder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor mark = Palette::color(missing_ ? Palette::warning : Palette::muted);
    const QColor name = missing_ ? Palette::color(Palette::warning)
                                 : Palette::color(hovering() ? Palette::ink : Palette::text);
    Icons::draw(painter, QRectF(0, (chipHeight - symbolSide) / 2, symbolSide, symbolSide),
                QStringLiteral("folder.fill"), mark, symbolSide);
    const TextStyle style = chipStyle();
    const double left = symbolSide + spacing;
    const double right = width() - chevronSide - spacing;
    style.draw(painter, QRectF(left, 0, right - left, chipHeight), displayName(folder.path), name);
    if (hovering())
        Icons::draw(painter, QRectF(width() - chevronSide, (chipHeight - chevronSide) / 2, chevronSide,
                                    chevronSide),
                    QStringLiteral("chevron.down"), Palette::color(Palette::muted), chevronSide);
}

} // namespace lumera
