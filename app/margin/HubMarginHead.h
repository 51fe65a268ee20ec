#pragma once

#include "Library/Highlights/MarginThread.h"
#include "margin/MarginFocus.h"

#include <QUuid>
#include <QWidget>
#include <functional>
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

    // What the head reads of work kept elsewhere: the proposed edits still waiting, in order,
    // accepting one, and whether Claude is reading the section along with the reader.
    struct Feeds {
        std::function<std::vector<QUuid>()> pendingEdits;
        std::function<void(const QUuid&)> acceptEdit;
        std::function<bool()> reading;
    };

    explicit HubMarginHead(MarginModel& margin, QWidget* parent = nullptr);

    void setFeeds(Feeds feeds);
    // Reads the margin again; the owner calls it when a fed value changed.
    void refresh();
    void acceptAll();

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
    Feeds feeds;
    Controls state;
    HubMarginHeadButton* showClaude;
    HubMarginHeadButton* presence;
    HubMarginModelLabel* model;
    HubMarginHeadButton* accept;
    HubMarginHeadButton* chat;
    std::unique_ptr<QSettings> spare;
};

} // namespace lumera
