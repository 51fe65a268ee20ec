/*
 * Draws the small connect, disconnect and options controls and keeps them in step with CLIStatus
 * and AgentConnections. Model signals lead to follow(), which works out the state to show and
 * swaps the control's single child through replace(). Presses go the other way: they call a model
 * operation, and the outcome comes back as another signal. The static state() functions hold the
 * choice of state apart from the widgets, so it can be tried with plain values. bare() has to give
 * a control its layout before the first follow(), because replace() adds the child to that layout.
 */
#include "agents/AgentControls.h"

#include "Quiz/ClaudeCode.h"
#include "hub/ImportStrip.h"
#include "style/InkSwitch.h"
#include "settings/SettingsLook.h"
#include "style/FloatingStrip.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QUrl>

namespace lumera {

namespace {

// Replaces a control's one child with another.
QWidget* replace(QWidget* owner, QWidget*& content, QWidget* next) {
    // Takes the old child with all its inner widgets and their connections; content is null on the
    // first call, where delete does nothing. content is a reference, so the caller's member points
    // at the new child afterwards.
    delete content;
    content = next;
    next->setParent(owner);
    owner->layout()->addWidget(next);
    // A widget added to a parent that is already visible stays hidden until it is shown.
    next->show();
    owner->updateGeometry();
    return next;
}

QHBoxLayout* bare(QWidget* owner, int spacing = 0) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// One opener shared by the whole program, kept in a function so that it is set up on first use.
std::function<bool(const QUrl&)>& pageOpener() {
    static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return open;
}

ReaderButton* button(const QString& title, bool primary) {
    return new ReaderButton(title, primary ? ReaderButton::Kind::primary : ReaderButton::Kind::ghost,
                            ReaderButton::Size::small);
}

// The "…" that opens the program's options.
class OptionsButton : public Pressable {
public:
    explicit OptionsButton(QWidget* parent = nullptr) : Pressable(parent) {
        setFixedSize(30, 30);
        // The button paints only an icon, so this name is what a screen reader has to go by.
        setAccessibleName(QStringLiteral("Claude Code options"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hovering()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::wash));
            painter.drawEllipse(QRectF(rect()));
        }
        // A 16 pixel icon centred in the 30 pixel button leaves (30 - 16) / 2 = 7 on each side.
        Icons::draw(painter, QRectF(7, 7, 16, 16), QStringLiteral("ellipsis"), Palette::color(Palette::muted), 16);
    }
};

// Free of the control, which the connection it starts may replace. The shared models live
// as long as the program.
QCoro::Task<> chooseAndConnect(CLIStatus* status, AgentConnections* agents) {
    auto picking = status->choose();
    // When the choice yields nothing, the connections are not touched.
    if (auto chosen = co_await picking) co_await agents->connectClaudeCode(*chosen);
}

// Fills whatever size it is given, so its owner fixes a square one to get a circle.
class Dot : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(SettingsLook::ok));
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

ConnectedMark::ConnectedMark(QWidget* parent) : QWidget(parent) {
    auto* row = bare(this, 6);
    auto* dot = new Dot(this);
    dot->setFixedSize(6, 6);
    auto* word = new StyledLabel(&TextStyle::small, SettingsLook::ok, this);
    word->setText(QStringLiteral("Connected"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(word);
    setAccessibleName(QStringLiteral("Connected"));
}

// The first match wins, so the order is the rule. A current program shows as connected even while
// its row is busy, and a program already found offers Connect while the search still runs. With
// nothing found, checking decides between searching and install.
ClaudeCodeControl::State ClaudeCodeControl::state(bool current, bool busy, bool anyInstall, bool checking) {
    if (current) return State::connected;
    if (busy) return State::busy;
    if (anyInstall) return State::connect;
    if (!checking) return State::install;
    return State::searching;
}

// The empty string stands for the separator. With two programs and one of them current, the list
// is one "Use" item, "Choose Another…", the empty string and "Disconnect". openMenu() builds its
// actions separately in the same order, so a change to one belongs in the other too.
QStringList ClaudeCodeControl::menuItems(const std::vector<CLIInstall>& installs,
                                         const std::optional<CLIInstall>& current) {
    QStringList items;
    for (const CLIInstall& install : installs)
        if (!current || install.url != current->url)
            items << QStringLiteral("Use ") + install.displayPath() + QStringLiteral("  ") + install.version;
    items << QStringLiteral("Choose Another\u2026") << QString() << QStringLiteral("Disconnect");
    return items;
}

ClaudeCodeControl::ClaudeCodeControl(CLIStatus& status, AgentConnections& agents, QWidget* parent)
    : QWidget(parent), status(status), agents(agents) {
    bare(this);
    connect(&status, &CLIStatus::changed, this, &ClaudeCodeControl::follow);
    connect(&status, &CLIStatus::pathChanged, this, &ClaudeCodeControl::follow);
    connect(&agents, &AgentConnections::rowsChanged, this, &ClaudeCodeControl::follow);
    showing = State::connected; // anything but the first state, so the first follow builds
    follow();
}

void ClaudeCodeControl::setPageOpener(std::function<bool(const QUrl&)> open) {
    // An empty function puts the desktop's own opener back. The setting holds for every control,
    // not just for those made later.
    pageOpener() = open ? std::move(open) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void ClaudeCodeControl::follow() {
    // Four values from two models decide the state, which is why the constructor listens to three
    // signals.
    const State next = state(status.current().has_value(), agents.row(AgentHarness::claudeCode).busy,
                             !status.installs().empty(), status.checking());
    // Signals that leave the state alone keep the present widgets, so a button is not rebuilt
    // under the pointer. content is null before the first build, which therefore goes ahead
    // whatever showing holds.
    if (next == showing && content) return;
    showing = next;
    CLIStatus* s = &status;
    AgentConnections* a = &agents;
    switch (next) {
    case State::connected: {
        auto* box = new QWidget;
        auto* row = bare(box, 8);
        row->addWidget(new ConnectedMark(box));
        auto* options = new OptionsButton(box);
        row->addWidget(options);
        connect(options, &Pressable::clicked, this, [this, options] { openMenu(options); });
        replace(this, content, box);
        break;
    }
    // Both look the same but remain different states, so going from one to the other builds a new
    // spinner.
    case State::busy:
    case State::searching: replace(this, content, new Spinner); break;
    case State::connect: {
        auto* connectButton = button(QStringLiteral("Connect"), true);
        connect(connectButton, &ReaderButton::clicked, this, [s, a] {
            // The list is read at the press, not when the button was made, and may have emptied
            // since. The first program in it is the one connected.
            if (!s->installs().empty()) a->connectClaudeCode(s->installs().front());
        });
        replace(this, content, connectButton);
        break;
    }
    case State::install: {
        auto* box = new QWidget;
        auto* row = bare(box, 12);
        auto* how = button(QStringLiteral("How to install"), false);
        connect(how, &ReaderButton::clicked, this, [this] {
            // The opener is looked up at the press, so one set after this button was built is
            // still used.
            if (!pageOpener()(QUrl(QString::fromLatin1(ClaudeCode::installPage)))) emit installPageFailed();
        });
        auto* choose = button(QStringLiteral("Choose\u2026"), false);
        connect(choose, &ReaderButton::clicked, this, [s, a] { chooseAndConnect(s, a); });
        row->addWidget(how);
        row->addWidget(choose);
        replace(this, content, box);
        break;
    }
    }
}

void ClaudeCodeControl::openMenu(QWidget* anchor) {
    auto* menu = new QMenu(this);
    // The menu deletes itself when it closes, so menus do not pile up under the control with each
    // opening.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CLIStatus* s = &status;
    AgentConnections* a = &agents;
    const auto current = status.current();
    for (const CLIInstall& install : status.installs()) {
        if (current && install.url == current->url) continue;
        // Copied, because the action runs long after the loop's reference into the list has ended.
        const QString url = install.url;
        // Calls use() alone: switching programs here does not go through connectClaudeCode().
        menu->addAction(QStringLiteral("Use ") + install.displayPath() + QStringLiteral("  ") + install.version, this,
                        [s, url] { s->use(url); });
    }
    menu->addAction(QStringLiteral("Choose Another\u2026"), this, [s, a] { chooseAndConnect(s, a); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Disconnect"), this, [a] { a->disconnectClaudeCode(); });
    // popup() returns at once, unlike exec(), and the anchor serves only to work out the position,
    // 2 pixels below its lower edge.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 2)));
}

PagesToggle::PagesToggle(AgentConnections& agents, QWidget* parent) : QWidget(parent), agents(agents) {
    bare(this);
    connect(&agents, &AgentConnections::rowsChanged, this, &PagesToggle::follow);
    follow();
}

void PagesToggle::follow() {
    const AgentConnections::Row row = agents.row(AgentHarness::claudeCode);
    if (row.busy) {
        // The spinner is built on entering the busy state and kept through further signals while
        // the row stays busy.
        if (!showingBusy || !content) replace(this, content, new Spinner);
        showingBusy = true;
        return;
    }
    // The cast tells which child is there: it gives null for the spinner and for no child at all,
    // and both cases build a new switch.
    auto* toggle = qobject_cast<InkSwitch*>(content);
    if (!toggle) {
        toggle = new InkSwitch(QStringLiteral("Send pages here"));
        replace(this, content, toggle);
        AgentConnections* a = &agents;
        connect(toggle, &InkSwitch::toggled, this, [a](bool on) {
            if (on)
                a->connect(AgentHarness::claudeCode);
            else
                a->disconnect(AgentHarness::claudeCode);
        });
    }
    showingBusy = false;
    // Taken from the row, so after a registration that failed the new switch stands at off. A
    // registration held by another copy shows as off as well.
    toggle->setOn(row.state == AgentInstall::State::connected);
}

// A new row has checking set, so a control starts with the spinner. Without a program or a helper
// there is nothing to offer. A program found with the state elsewhere still gets Connect, since
// only connected counts as done.
AgentControl::State AgentControl::state(const AgentConnections::Row& row, bool helper) {
    if (row.busy || row.checking) return State::busy;
    if (!row.cli || !helper) return State::none;
    if (row.state != AgentInstall::State::connected) return State::connect;
    return State::connected;
}

AgentControl::AgentControl(AgentConnections& agents, AgentHarness harness, QWidget* parent)
    : QWidget(parent), agents(agents), harness(harness) {
    bare(this);
    connect(&agents, &AgentConnections::rowsChanged, this, &AgentControl::follow);
    showing = State::connected;
    follow();
}

void AgentControl::follow() {
    const State next = state(agents.row(harness), agents.helper().has_value());
    if (next == showing && content) return;
    showing = next;
    AgentConnections* a = &agents;
    // The handlers hold the harness and the model by value and so need no member of the control.
    const AgentHarness h = harness;
    switch (next) {
    case State::busy: replace(this, content, new Spinner); break;
    // An empty widget rather than none, so content is set and the early return above works for
    // this state too.
    case State::none: replace(this, content, new QWidget); break;
    case State::connect: {
        auto* connectButton = button(QStringLiteral("Connect"), true);
        connect(connectButton, &ReaderButton::clicked, this, [a, h] { a->connect(h); });
        replace(this, content, connectButton);
        break;
    }
    case State::connected: {
        auto* box = new QWidget;
        auto* row = bare(box, 12);
        row->addWidget(new ConnectedMark(box));
        auto* off = button(QStringLiteral("Disconnect"), false);
        connect(off, &ReaderButton::clicked, this, [a, h] { a->disconnect(h); });
        row->addWidget(off);
        replace(this, content, box);
        break;
    }
    }
}

} // namespace lumera
