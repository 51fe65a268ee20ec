/*
 * Keeps a row of head buttons in step with the margin. Signals for focus, sending, settings,
 * proposals and reading lead to refresh, which gathers the state, has controls turn it into a
 * plain value, applies that to the widgets and then places them. A click only calls the margin;
 * the row follows when the margin's signals come back. There is no layout object, so place must
 * run again after a change of width or visibility.
 */
#include "margin/MarginHead.h"

#include "margin/MarginAccessible.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginHeadButton.h"
#include "margin/MarginModel.h"
#include "margin/MarginReads.h"
#include "margin/MarginThreads.h"
#include "margin/ModelLabel.h"
#include "style/Typography.h"

#include <QSettings>

namespace lumera {

MarginHead::Controls MarginHead::controls(MarginShow show, MarginSpeak speak,
                                                const MarginFocus& focus, bool canSend,
                                                size_t pendingEdits) {
    Controls shown;
    // The early return leaves the other fields at their defaults, so the model menu and "Accept
    // all" stay off even with edits waiting.
    if (show == MarginShow::off) {
        shown.showClaudeOnly = true;
        return shown;
    }
    const auto* presence = focus.as<MarginFocus::Presence>();
    // Presence settings opened from the chat still count as the chat, so the switch keeps its text
    // while they are open.
    const bool chatShown = focus.is<MarginFocus::Chat>() || (presence && presence->inChat);
    shown.presenceOn = presence != nullptr;
    shown.presence = speak == MarginSpeak::reads ? QStringLiteral("Reads with you")
                                                 : QStringLiteral("When you ask");
    shown.modelMenu = canSend;
    shown.acceptAll = pendingEdits > 1 && !chatShown;
    shown.chatOn = chatShown;
    // The text names the other side: with the chat open it reads "Notes".
    shown.chatSwitch = chatShown ? QStringLiteral("Notes") : QStringLiteral("Chat");
    return shown;
}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
MarginHead::~MarginHead() = default;

MarginHead::MarginHead(MarginModel& margin, QWidget* parent)
    : QWidget(parent), margin(margin) {
    setFixedHeight(int(barHeight));
    setAccessibleName(QStringLiteral("Margin"));
    showClaude = new MarginHeadButton(
        {QStringLiteral("Show Claude"), false, showKeyHint},
        [this] { this->margin.toggleMargin(); }, this);
    presence = new MarginHeadButton(
        {QStringLiteral("When you ask"), true, {}, true}, [this] { this->margin.togglePresence(); },
        this);
    accept = new MarginHeadButton(
        {QStringLiteral("Accept all"), false, {}, false, Palette::claude},
        [this] { this->margin.acceptAll(); }, this);
    chat = new MarginHeadButton(
        {QStringLiteral("Chat")}, [this] { this->margin.toggleChat(); }, this);
    // A margin always belongs to a live session when its head is made; the spare settings
    // only keep a head made after the session went from touching freed memory.
    ReaderSession* session = margin.session();
    if (!session) spare = std::make_unique<QSettings>();
    model = new ModelLabel(session ? session->settings().raw() : *spare, this);

    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::focus || field == MarginModel::Field::couldSend) refresh();
    });
    connect(&margin.display(), &MarginDisplay::showChanged, this, &MarginHead::refresh);
    // Larger interface text makes wider buttons.
    connect(&Typography::shared(), &Typography::changed, this, [this] {
        for (QWidget* button : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            button->updateGeometry();
        // No layout answers updateGeometry here, so the row is placed by hand with the new size
        // hints.
        place();
    });
    connect(&margin.display(), &MarginDisplay::speakChanged, this, &MarginHead::refresh);
    // Proposals come and go with the threads; the presence mark works while Claude reads.
    connect(&margin.ledger(), &MarginThreads::changed, this, [this](MarginThreads::Field field) {
        if (field == MarginThreads::Field::threads) refresh();
    });
    connect(&margin.reads(), &MarginReads::changed, this, &MarginHead::refresh);
    // Comes last, as refresh uses all five widgets.
    refresh();
}

void MarginHead::refresh() {
    const size_t pending = margin.pendingEdits().size();
    state = controls(margin.display().show(), margin.display().speak(), margin.focus(),
                     margin.canSend(), pending);
    showClaude->setVisible(state.showClaudeOnly);
    presence->setVisible(!state.showClaudeOnly);
    // setLabel replaces the whole label, so the mark and the chevron are given again with the
    // text.
    presence->setLabel({state.presence, true, {}, true});
    presence->setOn(state.presenceOn);
    MarginAccessible::setChecked(presence, state.presenceOn);
    presence->setWorking(margin.reads().isReading());
    model->setVisible(state.modelMenu);
    if (state.modelMenu) model->refresh();
    accept->setVisible(state.acceptAll);
    chat->setVisible(!state.showClaudeOnly);
    chat->setLabel({state.chatSwitch});
    chat->setOn(state.chatOn);
    MarginAccessible::setChecked(chat, state.chatOn);
    // Has to follow the labels and visibility set above, since place reads both.
    place();
}

QSize MarginHead::sizeHint() const {
    // 320 + 2 * 8 gives a width of 336.
    return {320 + int(2 * overhang), int(barHeight)};
}

void MarginHead::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// A row without spacing: the presence button at the leading end, then the others at the
// trailing end in the order model menu, "Accept all", chat switch.
void MarginHead::place() {
    const auto put = [this](QWidget* widget, int x) {
        const QSize size = widget->sizeHint();
        widget->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    };
    if (state.showClaudeOnly) {
        put(showClaude, 0);
        return;
    }
    put(presence, 0);
    // Holds the left edge of what is placed so far. In a width of 336 with hints of 50, 80 and 90,
    // the chat switch starts at 286, "Accept all" at 206 and the model menu at 116; with "Accept
    // all" hidden the menu starts at 196.
    int right = width();
    for (QWidget* widget : {static_cast<QWidget*>(chat), static_cast<QWidget*>(accept),
                            static_cast<QWidget*>(model)}) {
        // isHidden reads the widget's own flag, set in refresh. isVisible would be false until the
        // window shows, and these widgets would be left unplaced.
        if (widget->isHidden()) continue;
        right -= widget->sizeHint().width();
        put(widget, right);
    }
}

} // namespace lumera
