#pragma once

#include "Library/Highlights/MarginThread.h"
#include "margin/MarginFocus.h"

#include <QUuid>
#include <QWidget>
#include <memory>
#include <vector>

class QSettings;

namespace lumera {

class HubMarginHeadButton;
class HubMarginModelLabel;
class MarginModel;

// The thin bar above the margin column. With the margin hidden it holds only "Show Claude";
// otherwise the presence button (when Claude speaks), the model menu while anything can be
// sent, "Accept all" while more than one proposed edit waits, and the switch between the
// notes and the chat. The outer buttons reach 8 points past the column on either side, so
// the hub gives the head the column's width plus `overhang` on each side.
class HubMarginHead : public QWidget {
    Q_OBJECT
public:
    static constexpr double barHeight = 26;
    static constexpr double overhang = 8;
    static inline const QString showKeyHint = QStringLiteral("Shift+Ctrl+.");

    // What the bar shows for the margin's state; decided without a window.
    struct Controls {
        bool showClaudeOnly = false;
        bool presenceOn = false;
        QString presence;
        bool modelMenu = false;
        bool acceptAll = false;
        bool chatOn = false;
        QString chatSwitch;
        friend bool operator==(const Controls&, const Controls&) = default;
    };
    static Controls controls(MarginShow show, MarginSpeak speak, const MarginFocus& focus,
                             bool canSend, size_t pendingEdits);

    explicit HubMarginHead(MarginModel& margin, QWidget* parent = nullptr);

    // Reads the margin again: its focus, settings, waiting proposals and reading along.
    void refresh();

    const Controls& shown() const { return state; }
    HubMarginHeadButton* showButton() const { return showClaude; }
    HubMarginHeadButton* presenceButton() const { return presence; }
    HubMarginModelLabel* modelLabel() const { return model; }
    HubMarginHeadButton* acceptButton() const { return accept; }
    HubMarginHeadButton* chatButton() const { return chat; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    MarginModel& margin;
    Controls state;
    HubMarginHeadButton* showClaude;
    HubMarginHeadButton* presence;
    HubMarginModelLabel* model;
    HubMarginHeadButton* accept;
    HubMarginHeadButton* chat;
    std::unique_ptr<QSettings> spare;
};

} // namespace lumera
