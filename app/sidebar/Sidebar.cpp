/*
 * Lays out the sidebar column and keeps it in step with its host. Clicks go out to the host, and
 * the host's signals come back through followPlace(), which marks where the reader is, and
 * followFoot(), which refreshes the counts and the foot rows. Both read the host's current state
 * afresh, so they can run at any time once the constructor has made the widgets.
 */
#include "sidebar/Sidebar.h"

#include "sidebar/AccountRow.h"
#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarPieces.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace lumera {

namespace M = SidebarMetrics;

namespace {

// The small capitals over the tree.
class HeaderCaption : public QWidget {
public:
    // The accessible name keeps the text as given; the capitals are applied only when painting.
    HeaderCaption(const QString& text, QWidget* parent) : QWidget(parent), text(text) {
        setAccessibleName(text);
        setMinimumHeight(24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const TextStyle caps = TextStyle::caps();
        caps.draw(painter, QRectF(rect()), caps.shown(text), Palette::color(Palette::muted));
    }

private:
    QString text;
};

// The ring of the setup row: how many of its two tasks are done.
void drawSetupRing(QPainter& painter, const QRectF& slot, int done) {
    const double side = M::scaled(14);
    const QRectF ring(slot.center().x() - side / 2, slot.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = 1.6;
    // A stroke is centred on its path, so the circle moves in by half of it: a side of 14 becomes
    // 12.4 and the ring keeps within its square.
    const QRectF inner = ring.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(Palette::color(Palette::rule), stroke));
    painter.drawEllipse(inner);
    if (done > 0) {
        const QColor colour = Palette::color(done >= 2 ? Palette::success : Palette::ink);
        painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree. The arc starts at twelve o'clock, and the
        // negative span runs clockwise: one task gives 2880, half the ring, and two close it. More
        // than two are held at the full circle.
        painter.drawArc(inner, 90 * 16, -int(360 * 16 * std::min(done, 2) / 2));
    }
    painter.restore();
}

} // namespace

Sidebar::Sidebar(SidebarHost& host, QWidget* parent) : QWidget(parent), host(host) {
    setObjectName(QStringLiteral("HubSidebar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Made first, as the tree view below takes it by reference.
    treeModel = new SidebarTreeModel(host, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(M::padding), int(M::top), int(M::padding), int(M::padding));
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->setContentsMargins(0, 0, 0, 4);
    search = new SearchBox(this);
    search->setFixedHeight(M::scaled(32));
    highlights = new TopBarButton(QStringLiteral("Highlights"), QStringLiteral("highlighter"), this);
    highlights->setFixedSize(highlights->sizeHint());
    top->addWidget(search, 1);
    top->addWidget(highlights);
    column->addLayout(top);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 16, 0, 0);
    header->setSpacing(0);
    header->addWidget(new HeaderCaption(QStringLiteral("Projects"), this), 1);
    newProject = new SidebarIconButton(QStringLiteral("plus"), QStringLiteral("New project"), this);
    newProject->setFixedSize(22, 22);
    header->addWidget(newProject, 0, Qt::AlignVCenter);
    column->addLayout(header);

    treeView = new SidebarTreeView(host, *treeModel, this);
    column->addSpacing(2);
    column->addWidget(treeView, 1);
    column->addSpacing(4);

    // It has no icon yet; followFoot() supplies the ring once the number of tasks done is known.
    setup = new SidebarFootRow(QStringLiteral("Set up"), {}, this);
    setup->setFixedHeight(M::scaled(30));
    column->addWidget(setup);
    update = new SidebarFootRow(QStringLiteral("Update"), [](QPainter& painter, const QRectF& slot) {
        Icons::draw(painter, slot, QStringLiteral("arrow.down.circle"), Palette::color(Palette::text), 15);
    }, this);
    update->setFixedHeight(M::scaled(30));
    column->addWidget(update);
    account = new AccountRow(this);
    account->setFixedHeight(account->sizeHint().height());
    column->addWidget(account);

    // The host is also the context object of these connections, so they end when it is destroyed.
    SidebarHost* to = &host;
    connect(search, &Pressable::clicked, to, [to] { to->togglePalette(); });
    connect(highlights, &Pressable::clicked, to, [to] { to->goToHighlights(); });
    connect(newProject, &Pressable::clicked, to, [to] { to->newProject(); });
    connect(setup, &Pressable::clicked, to, [to] { to->goToSetup(); });
    connect(update, &Pressable::clicked, to, [to] { to->checkForUpdates(); });
    connect(account, &Pressable::clicked, to, [to] { to->goToSettings(); });
    // A change of place refreshes the foot as well as the marks; footChanged leaves the marks and
    // the scroll position alone.
    connect(&host, &SidebarHost::placeChanged, this, &Sidebar::followPlace);
    connect(&host, &SidebarHost::placeChanged, this, &Sidebar::followFoot);
    connect(&host, &SidebarHost::footChanged, this, &Sidebar::followFoot);
    setup->installEventFilter(this);
    // The signals tell of changes only, so the first state is read here, after every widget these
    // two touch exists.
    followPlace();
    followFoot();
}

Sidebar::~Sidebar() = default;

void Sidebar::followPlace() {
    using Kind = SidebarHost::Place::Kind;
    const SidebarHost::Place place = host.place();
    highlights->setOn(place.kind == Kind::highlights);
    setup->setOn(place.kind == Kind::setup);
    account->setOn(place.kind == Kind::settings);
    // Going to a reading tab brings its line into view when the tree shows it.
    if (place.kind == Kind::tab) {
        const int row = treeModel->rowOf(SidebarLine::Kind::document, place.id);
        // A negative row means the tree does not show the document, as in a closed project, and
        // the view stays where it is.
        if (row >= 0) treeView->scrollToLine(row);
    }
}

void Sidebar::followFoot() {
    const int count = host.highlightCount();
    // No number is shown for zero highlights.
    highlights->setDetail(count > 0 ? std::optional(QString::number(count)) : std::nullopt);
    const std::optional<int> done = host.setupTasksDone();
    // No value hides the row, while 0 still shows it with an empty ring and "0 of 2".
    setup->setVisible(done.has_value());
    if (done) {
        const int n = *done;
        setup->setCount(QStringLiteral("%1 of 2").arg(n));
        setup->setAccessibleDescription(QStringLiteral("%1 of 2 set").arg(n));
        // The count is captured by value because the row calls this whenever it paints, long after
        // this method has returned. A new count therefore needs a new icon.
        setup->setIcon([n](QPainter& painter, const QRectF& slot) { drawSetupRing(painter, slot, n); });
    }
    const std::optional<QString> version = host.updateVersion();
    // The row exists only while the host names a version; without one its count and description
    // are cleared too.
    update->setVisible(version.has_value());
    update->setCount(version);
    update->setAccessibleDescription(version ? QStringLiteral("Version ") + *version : QString());
    account->setClaudeCode(host.claudeCodeLabel());
}

// Only watches: the event is passed on, so the row is shown as usual.
bool Sidebar::eventFilter(QObject* watched, QEvent* event) {
    // Each time the setup row comes on screen its agent half is checked again, so an agent
    // registered outside the app counts without a visit to Settings.
    if (watched == setup && event->type() == QEvent::Show) host.refreshAgents();
    return QWidget::eventFilter(watched, event);
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The column's trailing edge.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Palette::color(Palette::divider));
}

} // namespace lumera
