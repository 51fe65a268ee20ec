#pragma once

#include "margin/MarginColumn.h"
#include "margin/MarginDivider.h"
#include "margin/MarginHead.h"
#include "margin/MarginModel.h"
#include "margin/MarginOverlay.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace lumera {

class HubModel;

// Puts the current reading tab's margin in the window: the margin column in the companion
// column while the tab shows its page, the overlay of lines and marks over the whole window,
// the divider between page and notes, and the margin's head in the top bar over the column.
// Made again when the tab changes; gone elsewhere.
class HubMarginHost : public QObject {
    Q_OBJECT
public:
    // The current tab's session and margin, none off a tab.
    struct Current {
        ReaderSession* session = nullptr;
        MarginModel* margin = nullptr;
    };
    // `raiseAbove` puts back on top what stands over the margin (the window's chrome, cards,
    // palette), after the margin's parts are raised over the columns.
    HubMarginHost(HubModel& model, std::function<Current()> current, QWidget* root, QWidget* companion,
                  std::function<void()> raiseAbove = {});
    ~HubMarginHost() override;

    MarginColumn* column() const { return column_; }
    MarginHead* head() const { return head_; }
    MarginOverlay* overlay() const { return overlay_; }
    MarginDivider* divider() const { return divider_; }
    // Lays the parts out again and puts the overlay and divider over the columns.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remake(const Current& now);
    void place();

    HubModel& model;
    std::function<Current()> current;
    std::function<void()> raiseAbove;
    QPointer<QWidget> root;
    QPointer<QWidget> companion;
    QPointer<MarginModel> shown;
    QPointer<MarginColumn> column_;
    QPointer<MarginHead> head_;
    QPointer<MarginOverlay> overlay_;
    QPointer<MarginDivider> divider_;
    QMetaObject::Connection watching;
};

} // namespace lumera
