#pragma once

#include "Library/Projects/ImportItem.h"

#include <QObject>
#include <vector>

namespace lumera {

// The bulk-import queue as the import strip shows it. Main thread only; each field tells
// its observers only when it changes.
class ImportModel : public QObject {
    Q_OBJECT
public:
    const std::vector<ImportItem>& items() const { return items_; }
    void setItems(std::vector<ImportItem> items);
    bool running() const { return running_; }
    void setRunning(bool running);
    bool stopping() const { return stopping_; }
    void setStopping(bool stopping);
    bool showsList() const { return showsList_; }
    void setShowsList(bool shows);

    std::vector<ImportItem> failures() const;
    // "Importing 4 of 10 · 1 already here", "Imported 8 · 2 already here · 1 failed",
    // "Stopped · 3 of 10".
    QString progressLine() const;

signals:
    void itemsChanged();
    void runningChanged();
    void stoppingChanged();
    void showsListChanged();

private:
    std::vector<ImportItem> items_;
    bool running_ = false;
    bool stopping_ = false;
    bool showsList_ = false;
};

} // namespace lumera
