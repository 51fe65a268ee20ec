/*
 * Offers three ways to erase data and passes the chosen one on to the host, which does the work.
 * The narrow one runs at the first click, while the two broad ones first open a confirmation box
 * below their row. What shows and what is enabled is decided in follow(), from the host's state
 * and the one open question in ask; it runs after each change of either. The rows go into the
 * parent when that is a SettingsGroup, and otherwise into this widget's own layout.
 */
#include "settings/DataControls.h"

#include "settings/SettingsGroup.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsRow.h"
#include "style/FloatingStrip.h"
#include "settings/SettingsLook.h"
#include "style/Labels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {

ReaderButton* ghost(const QString& title) {
    return new ReaderButton(title, ReaderButton::Kind::ghost, ReaderButton::Size::small);
}

} // namespace

const QString DataControls::forgetText = QStringLiteral(
    "Forget removes it from the library, the search index, the log and the app's own backups. It does not "
    "reach other backups of this computer, or what a provider has already received.");
const QString DataControls::resetText = QStringLiteral(
    "Erases every document, highlight and project, the log, the dated copies and all settings. This cannot "
    "be undone.");

DataControls::DataControls(SettingsHost& host, QWidget* parent) : QWidget(parent), host(host) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* forget = ghost(QStringLiteral("Forget"));
    forget->setObjectName(QStringLiteral("ForgetRemoved"));
    removed = new SettingsRow(QStringLiteral("Highlights of removed documents"), forget);
    // No question is asked here. The row itself is visible just while the host reports such
    // highlights.
    connect(forget, &ReaderButton::clicked, this, [this] { this->host.forgetRemovedDocumentsHighlights(); });

    forgetAll = ghost(QStringLiteral("Forget All\u2026"));
    forgetAll->setObjectName(QStringLiteral("ForgetAll"));
    auto* all = new SettingsRow(QStringLiteral("Forget all"), forgetAll);
    all->setDetail(QStringLiteral("Documents, highlights and projects"));
    connect(forgetAll, &ReaderButton::clicked, this, [this] { setAsking(Ask::forget); });
    forgetAsk = confirmation(forgetText, QStringLiteral("Forget Everything"), [this] { this->host.forgetAll(); });

    reset = ghost(QStringLiteral("Reset\u2026"));
    reset->setObjectName(QStringLiteral("Reset"));
    auto* resetRow = new SettingsRow(QStringLiteral("Reset Lumera"), reset);
    resetRow->setDetail(QStringLiteral("Everything, settings too, then Set up"));
    connect(reset, &ReaderButton::clicked, this, [this] { setAsking(Ask::reset); });
    resetAsk = confirmation(resetText, QStringLiteral("Erase and Restart"), [this] { this->host.eraseAndRestart(); });

    // The rows are the group's children, so rules fall between them.
    auto* group = qobject_cast<SettingsGroup*>(parent);
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget* child : {static_cast<QWidget*>(removed), static_cast<QWidget*>(all), forgetAsk,
                           static_cast<QWidget*>(resetRow), resetAsk}) {
        if (group)
            group->add(child);
        else
            stack->addWidget(child);
    }
    if (group) hide(); // only a keeper of the rows it placed in the group
    connect(&host, &SettingsHost::changed, this, &DataControls::follow);
    // Comes after the rows have been placed: setVisible(true) on a widget that still has no parent
    // would open it as a window of its own.
    follow();
}

// Builds a box with the warning, a confirm button and Cancel, and returns it hidden. run is copied
// into the confirm handler, so it stays valid after this call.
QWidget* DataControls::confirmation(const QString& text, const QString& confirm, std::function<void()> run) {
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 12, 0, 12);
    stack->setSpacing(8);
    auto* words = new StyledLabel(&TextStyle::small, Palette::text, box);
    SettingsLook::wrap(words, 8);
    words->setText(text);
    stack->addWidget(words);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* yes = new ReaderButton(confirm, ReaderButton::Kind::primary, ReaderButton::Size::small, box);
    yes->setObjectName(QStringLiteral("Confirm"));
    auto* no = ghost(QStringLiteral("Cancel"));
    no->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    connect(yes, &ReaderButton::clicked, this, [this, run] {
        // The question is closed before the work starts, so the box is already hidden when the
        // host begins.
        setAsking(std::nullopt);
        run();
    });
    connect(no, &ReaderButton::clicked, this, [this] { setAsking(std::nullopt); });
    // Hidden explicitly, since otherwise the box would appear along with its parent.
    box->hide();
    return box;
}

// ask holds a single value, so opening one question closes the other: with the forget box open,
// Ask::reset hides it and shows the reset box. nullopt closes both.
void DataControls::setAsking(std::optional<Ask> asking) {
    ask = asking;
    follow();
}

void DataControls::follow() {
    removed->setVisible(host.hasHighlightsOfRemovedDocuments());
    // One forget at a time: none of the three starts while another runs.
    const bool idle = !host.forgetting();
    // control() is the Forget button handed to this row in the constructor.
    removed->control()->setEnabled(idle);
    forgetAll->setEnabled(idle);
    reset->setEnabled(idle);
    // An empty optional equals neither value, so both boxes are hidden while nothing is asked.
    forgetAsk->setVisible(ask == Ask::forget);
    resetAsk->setVisible(ask == Ask::reset);
}

} // namespace lumera
