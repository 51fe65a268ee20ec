#pragma once

#include "Library/Highlights/MarginThread.h"
#include "margin/MarginFocus.h"

#include <QUuid>
#include <QWidget>
#include <memory>
#include <vector>

class QSettings;

namespace lumera {

class MarginHeadButton;
class ModelLabel;
class MarginModel;

// The thin bar above the margin column. With the margin hidden it holds only "Show Claude";
// otherwise the presence button (when Claude speaks), the model menu while anything can be
// sent, "Accept all" while more than one proposed edit waits, and the switch between the
// notes and the chat. The outer buttons reach 8 points past the column on either side, so
// the hub gives the head the column's width plus `overhang` on each side.
class MarginHead : public QWidget {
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

    explicit MarginHead(MarginModel& margin, QWidget* parent = nullptr);
    ~MarginHead() override;

    // Reads the margin again: its focus, settings, waiting proposals and reading along.
    void refresh();

    const Controls& shown() const { return state; }
    MarginHeadButton* showButton() const { return showClaude; }
    MarginHeadButton* presenceButton() const { return presence; }
    ModelLabel* modelLabel() const { return model; }
    MarginHeadButton* acceptButton() const { return accept; }
    MarginHeadButton* chatButton() const { return chat; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    MarginModel& margin;
    Controls state;
    MarginHeadButton* showClaude;
    MarginHeadButton* presence;
    ModelLabel* model;
    MarginHeadButton* accept;
    MarginHeadButton* chat;
    std::unique_ptr<QSettings> spare;
};

} // namespace lumera
