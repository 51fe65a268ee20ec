#pragma once

#include "hub/ColumnStrips.h"

#include <QObject>

namespace lumera {

class AppModel;
class ImportModel;

// Carries the import queue to the strip at the top of the centre column and the strip's
// buttons back to the app model. It lives as long as the strips.
class ImportFeed : public QObject {
    Q_OBJECT
public:
    ImportFeed(AppModel& model, ColumnStrips& strips);

    // What the strip shows of the queue.
    static ImportStripState stateOf(const ImportModel& bulk);

private:
    void follow();
    void pasteText(qint64 item);

    AppModel& model;
    ColumnStrips& strips;
};

} // namespace lumera
