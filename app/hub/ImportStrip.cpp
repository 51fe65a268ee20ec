#include "hub/ImportStrip.h"

#include "style/Labels.h"
#include "style/Motion.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace lumera {

ImportStrip::ImportStrip(ColumnStrips& strips, QWidget* parent)
    : FloatingStrip(parent), strips(strips) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(sideMargin, endMargin + 2, sideMargin, endMargin + 2);
    stack->setSpacing(8);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(12);
    spinner = new Spinner(this);
    status = new StyledLabel(&TextStyle::body, Palette::text, this);
    using Kind = ReaderButton::Kind;
    using Size = ReaderButton::Size;
    toggle = new ReaderButton(QStringLiteral("Failed"), Kind::ghost, Size::small, this);
    stop = new ReaderButton(QStringLiteral("Stop"), Kind::ghost, Size::small, this);
    resume = new ReaderButton(QStringLiteral("Resume"), Kind::ghost, Size::small, this);
    clear = new ReaderButton(QStringLiteral("Clear"), Kind::ghost, Size::small, this);
    bar->addWidget(spinner, 0, Qt::AlignVCenter);
    bar->addWidget(status, 1, Qt::AlignVCenter);
    bar->addSpacing(8);
    for (ReaderButton* button : {toggle, stop, resume, clear})
        bar->addWidget(button, 0, Qt::AlignVCenter);
    stack->addLayout(bar);

    list = new QScrollArea(this);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWidgetResizable(true);
    list->viewport()->setAutoFillBackground(false);
    rows = new QWidget(list);
    rows->setAttribute(Qt::WA_TranslucentBackground);
    rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 4);
    rowsLayout->setSpacing(4);
    list->setWidget(rows);
    stack->addWidget(list);

    connect(toggle, &ReaderButton::clicked, &strips, &ColumnStrips::toggleFailures);
    connect(stop, &ReaderButton::clicked, this, [this] {
        if (!this->strips.imports().stopping) emit this->strips.stopImports();
    });
    connect(resume, &ReaderButton::clicked, &strips, &ColumnStrips::resumeImports);
    connect(clear, &ReaderButton::clicked, &strips, &ColumnStrips::clearImports);
    connect(&strips, &ColumnStrips::importsChanged, this, &ImportStrip::follow);
    setAccessibleName(QStringLiteral("Import"));
    follow();
}

void ImportStrip::follow() {
    const ImportStripState& state = strips.imports();
    const ImportStripControls controls = ImportStripControls::of(state);
    spinner->setVisible(controls.spinner);
    status->setText(state.status);
    toggle->setVisible(controls.listToggle != ImportStripControls::ListToggle::none);
    toggle->setTitle(controls.listToggle == ImportStripControls::ListToggle::hide
                         ? QStringLiteral("Hide")
                         : QStringLiteral("Failed"));
    stop->setVisible(controls.stop.has_value());
    stop->setTitle(controls.stop.value_or(QStringLiteral("Stop")));
    stop->setEnabled(controls.stopEnabled);
    resume->setVisible(controls.resume);
    clear->setVisible(controls.clear);
    list->setVisible(state.showsList && !state.failures.empty());
    if (state.failures != listed) fillList(state);
    updateGeometry();
}

void ImportStrip::fillList(const ImportStripState& state) {
    listed = state.failures;
    while (QLayoutItem* item = rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ImportStripState::Failure& failure : state.failures) {
        auto* row = new QWidget(rows);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* name = new StyledLabel(&TextStyle::body, Palette::ink, row);
        name->setElide(Qt::ElideMiddle);
        name->setText(failure.name);
        auto* detail = new StyledLabel(&TextStyle::small, Palette::muted, row);
        detail->setText(failure.detail);
        auto* paste = new ReaderButton(QStringLiteral("Paste text"), ReaderButton::Kind::ghost,
                                       ReaderButton::Size::small, row);
        paste->setToolTip(
            QStringLiteral("Copy its text, then press this: it joins the library in its place"));
        const qint64 id = failure.id;
        connect(paste, &ReaderButton::clicked, this, [this, id] { emit strips.pasteText(id); });
        line->addWidget(name, 0, Qt::AlignVCenter);
        line->addWidget(detail, 1, Qt::AlignVCenter);
        line->addSpacing(8);
        line->addWidget(paste, 0, Qt::AlignVCenter);
        rowsLayout->addWidget(row);
    }
    rows->adjustSize();
    list->setFixedHeight(std::min(listHeight, rows->sizeHint().height()));
}

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!timer) timer = startTimer(33);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timer) killTimer(timer);
    timer = 0;
}

void Spinner::timerEvent(QTimerEvent*) {
    angle = (angle + 12) % 360;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Palette::color(Palette::hairline), 1.75));
    painter.drawEllipse(ring);
    QPen arc(Palette::color(Palette::muted), 1.75);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    painter.drawArc(ring, -angle * 16, 100 * 16);
}

} // namespace lumera
