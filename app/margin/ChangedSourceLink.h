#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace lumera {

class MarginAction;
class MarginModel;

// The one-line link under a thread whose cited file or lines changed since it was written;
// it opens the cited claim beside the page. Nothing changed: it is hidden and takes no room.
class ChangedSourceLink : public QWidget {
    Q_OBJECT
public:
    static constexpr int below = 4;

    ChangedSourceLink(MarginModel& margin, const QUuid& thread, QWidget* parent = nullptr);
    // The label shown, empty when hidden.
    QString label() const;
    void refresh();
    void click();

private:
    QPointer<MarginModel> margin;
    QUuid thread;
    MarginAction* link = nullptr;
};

} // namespace lumera
