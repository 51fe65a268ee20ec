#include "imports/ImportModel.h"

#include "Import/BulkImport.h"

#include <QStringList>
#include <algorithm>

namespace lumera {

ImportModel::ImportModel(Around around, QObject* parent)
    : QObject(parent), around_(std::move(around)), ahead_(around_.read) {}

void ImportModel::setItems(std::vector<ImportItem> items) {
    if (items == items_) return;
    items_ = std::move(items);
    emit itemsChanged();
}

void ImportModel::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    emit runningChanged();
}

void ImportModel::setStopping(bool stopping) {
    if (stopping == stopping_) return;
    stopping_ = stopping;
    emit stoppingChanged();
}

void ImportModel::setShowsList(bool shows) {
    if (shows == showsList_) return;
    showsList_ = shows;
    emit showsListChanged();
}

std::vector<ImportItem> ImportModel::failures() const {
    std::vector<ImportItem> failed;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(failed),
                 [](const ImportItem& item) { return item.state == ImportItem::State::failed; });
    return failed;
}

QString ImportModel::progressLine() const {
    const ImportTally counts = tally(items_);
    QStringList parts;
    if (running_)
        parts << QStringLiteral("Importing %1 of %2")
                     .arg(std::min(counts.done() + 1, counts.total()))
                     .arg(counts.total());
    else if (counts.left() == 0)
        parts << QStringLiteral("Imported %1").arg(counts.imported);
    else
        parts << QStringLiteral("Stopped · %1 of %2").arg(counts.done()).arg(counts.total());
    if (counts.duplicates > 0) parts << QStringLiteral("%1 already here").arg(counts.duplicates);
    if (counts.failed > 0) parts << QStringLiteral("%1 failed").arg(counts.failed);
    return parts.join(QStringLiteral(" · "));
}

} // namespace lumera
