#include "figures/FigureWeb.h"

#include "Quiz/Writers/FigurePages.h"
#include "figures/FigureCover.h"
#include "figures/FigureEngine.h"
#include "figures/FigureMessage.h"
#include "figures/FigureRules.h"
#include "style/Appearance.h"

#include <QApplication>
#include <QChildEvent>
#include <QPainter>
#include <QUuid>
#include <QWheelEvent>

namespace lumera {

namespace {

// Messages longer than this are not a height or a list of at most a few ids.
constexpr qsizetype longestMessage = 64 * 1024;

} // namespace

FigureWeb::FigureWeb(Options options, QWidget* parent) : QWidget(parent), given(std::move(options)) {
    connect(&FigureCover::shared(), &FigureCover::changed, this, &FigureWeb::followCover);
    load();
}

void FigureWeb::followCover() {
    if (!web) return;
    if (FigureCover::shared().covered()) {
        if (!web->isVisible()) return;
        still = web->grab();
        web->hide();
    } else {
        still = QPixmap();
        if (!loading) web->show();
    }
    update();
}

void FigureWeb::paintEvent(QPaintEvent*) {
    if (still.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, still);
}

FigureWeb::~FigureWeb() {
    ++generation;
    if (page) page->stop();
    if (rules && !shownAddress.isEmpty()) rules->forget(shownAddress);
    if (given.cite) given.cite({});
}

void FigureWeb::setOptions(Options options) {
    const bool same = options.source == given.source && options.look == given.look;
    given = std::move(options);
    if (!same) load();
}

void FigureWeb::followAppearance() {
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, [this] {
        Options options = given;
        options.look.dark = AppearanceState::shared().isDark();
        setOptions(std::move(options));
    });
}

void FigureWeb::load() {
    const int mine = ++generation;
    // The page is made from these options even when newer ones arrive while it waits.
    const Options made = given;
    FigureRules::whenReady(this, [this, mine, made](FigureRules* ready) {
        // A newer load took over while the rules were set up: this one reports nothing.
        if (mine != generation) return;
        if (!ready) {
            if (made.failed) made.failed();
            return;
        }
        rules = ready;
        const QString nonce = QUuid::createUuid().toString(QUuid::Id128);
        present(FigureRules::local(FigurePage::document(made.source, made.look.variables(),
                                                     ready->fontFace(), nonce, true, made.drawsIn,
                                                     made.staged, made.look.dark)));
    });
}

void FigureWeb::present(const QString& html) {
    if (!page) {
        FigureEnginePage::Hooks hooks;
        hooks.allows = [this](const QUrl& url) { return loading && url.toString() == shownAddress; };
        hooks.logged = [this](const QString& line) {
            const QString& tag = FigureRules::messageTag();
            if (line.startsWith(tag) && line.size() <= longestMessage) receive(line.mid(tag.size()).toUtf8());
        };
        hooks.loaded = [this] {
            loading = false;
            // Shown once there is a page to show: before its first frame the view is an
            // opaque white box on the page. A covered page shows it when uncovered.
            if (web && !FigureCover::shared().covered()) web->show();
        };
        hooks.ended = [this] {
            if (given.failed) given.failed();
        };
        page = rules->profile()->page(this, std::move(hooks), given.staged);
        web = page->view();
        web->installEventFilter(this);
        for (QObject* child : web->children()) watch(child);
        web->setGeometry(rect());
    }
    if (!shownAddress.isEmpty()) rules->forget(shownAddress);
    shownAddress = rules->publish(html.toUtf8());
    loading = true;
    page->load(QUrl(shownAddress));
}

QString FigureWeb::pageAddress() const { return page ? page->address().toString() : QString(); }

void FigureWeb::evaluate(const QString& script, std::function<void(const QVariant&)> done) {
    if (page) page->evaluate(script, std::move(done));
}

void FigureWeb::resizeEvent(QResizeEvent* event) {
    if (web) web->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void FigureWeb::watch(QObject* child) {
    if (child->isWidgetType()) child->installEventFilter(this);
}

bool FigureWeb::eventFilter(QObject* watched, QEvent* event) {
    if (watched == web && event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent*>(event)->child());
    // Off the stage the wheel scrolls whatever holds the figure, never the figure.
    if (event->type() == QEvent::Wheel && !given.staged && watched != web) {
        // A sent wheel event does not climb on its own: offer it up until a holder takes it.
        auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* holder = parentWidget(); holder; holder = holder->parentWidget()) {
            const QPointF at = holder->mapFromGlobal(wheel->globalPosition());
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
            passed.setTimestamp(wheel->timestamp());
            passed.setAccepted(true);
            QApplication::sendEvent(holder, &passed);
            if (passed.isAccepted()) break;
            if (holder->isWindow()) break;
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FigureWeb::receive(const QByteArray& message) {
    const FigureMessage::Said said = FigureMessage::read(message, given.sentences);
    if (said.height && given.height) given.height(*said.height);
    if (said.cited && given.cite) given.cite(*said.cited);
}

} // namespace lumera
