/*
 * Holds what the import strip shows and wraps the file reader so that one chosen file has its plan
 * begun as it is read. The main thread names that file in a locked record, which the wrapper looks
 * at after each read. The progress line and the failures are worked out from the rows at each
 * call.
 */
#include "imports/ImportModel.h"

#include "Import/BulkImport.h"
#include "Platform/FolderPath.h"
#include "reader/PlansAhead.h"

#include <QStringList>
#include <algorithm>

namespace lumera {

// Building ahead_ uses around_ and planned_, so both must stay declared before it in the class.
ImportModel::ImportModel(Around around, QObject* parent)
    : QObject(parent), around_(std::move(around)), ahead_(planning(around_.read, planned_)) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ImportModel::retryNow);
}

BulkImport::Read ImportModel::planning(BulkImport::Read read, std::shared_ptr<PlannedFile> planned) {
    return [read = std::move(read), planned = std::move(planned)](const QString& path) {
        // The read runs before the lock is taken, so a slow file holds up neither other reads nor
        // planOpening.
        Document document = read(path);
        bool planIt = false;
        {
            std::lock_guard guard(planned->lock);
            const QString location = FolderPath::standardized(path);
            if (!planned->location.isEmpty() && planned->location == location) {
                // Clearing it under the lock lets just one read begin the plan; `reopened` stays,
                // so repeated reads keep giving the same id.
                planned->location.clear();
                planIt = true;
            }
            if (!planned->reopened.isEmpty() && planned->reopened == location)
                document.id = planned->reopenedAs;
        }
        // Begun after any change of id, so the plan starts from the document as it is returned.
        if (planIt) plansAhead().start(document);
        return document;
    };
}

void ImportModel::planOpening(const std::vector<QString>& paths) {
    std::lock_guard guard(planned_->lock);
    // An empty list also withdraws a file named earlier.
    planned_->location = paths.empty() ? QString() : FolderPath::standardized(paths.back());
}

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
    // With 3 of 10 done this says 4 of 10, the file in hand; the cap keeps it at 10 of 10 when all
    // are done but the run has not ended.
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
