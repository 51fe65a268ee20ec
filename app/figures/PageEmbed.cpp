#include "figures/PageEmbed.h"

#include "Quiz/Writers/FigurePages.h"
#include "figures/FigureWeb.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/Typography.h"

#include <QPainter>
#include <QTextLayout>
#include <QVariant>
#include <cmath>

namespace lumera {

PageEmbed::PageEmbed(Block::Embed embed, QString source, double height, bool covered, QWidget* parent)
    : QWidget(parent), embed(embed), source(std::move(source)), boxHeight(std::max(0.0, height)),
      covered(covered) {
    setAccessibleName(kindName(embed) + QStringLiteral(": ") + this->source);
    settle.setSingleShot(true);
    settle.setInterval(settleMs);
    connect(&settle, &QTimer::timeout, this, &PageEmbed::passOn);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &PageEmbed::refresh);
    refresh();
}

PageEmbed::~PageEmbed() { delete web.data(); }

QString PageEmbed::kindName(Block::Embed embed) {
    switch (embed) {
    case Block::Embed::mermaid: return QStringLiteral("Diagram");
    case Block::Embed::math: return QStringLiteral("Math");
    case Block::Embed::html: return QStringLiteral("Figure");
    }
    return QStringLiteral("Figure");
}

QSize PageEmbed::sizeHint() const { return {320, int(std::ceil(boxHeight))}; }

void PageEmbed::passOn() {
    const auto give = [this] {
        waits = 0;
        if (settled == reported) return;
        settled = reported;
        if (drawn) drawn(reported);
    };
    if (!web || !web->view() || ++waits > mostWaits) return give();
    // A diagram or formula shows its source text until its script has drawn it; its
    // heights till then are not the drawing's.
    QPointer<PageEmbed> self = this;
    web->evaluate(QStringLiteral("!document.querySelector('.source')"), [self, give](const QVariant& done) {
        if (!self) return;
        if (done.toBool()) give();
        else self->settle.start();
    });
}

void PageEmbed::setBoxHeight(double height) {
    boxHeight = std::max(0.0, height);
    updateGeometry();
}

void PageEmbed::setCovered(bool cover) {
    if (cover == covered) return;
    covered = cover;
    refresh();
}

void PageEmbed::refresh() {
    if (covered || failed) {
        // Uncovering makes a new web view, which loads the page afresh. A failure is
        // reported from inside the view, so it goes once that call has returned.
        if (web) {
            web->hide();
            web->deleteLater();
            web = nullptr;
        }
        settle.stop();
        update();
        return;
    }
    FigureWeb::Options options;
    options.source = EmbedPage::source(embed, source, false);
    options.look = FigureLook{AppearanceState::shared().isDark(), true};
    // Unstaged, the page is as tall as its figure and leaves the wheel to the page.
    options.staged = false;
    QPointer<PageEmbed> self = this;
    options.height = [self](double height) {
        if (!self) return;
        self->reported = height;
        self->settle.start();
    };
    options.failed = [self] {
        if (!self || self->failed) return;
        self->failed = true;
        self->refresh();
    };
    if (web) {
        web->setOptions(options);
        return;
    }
    web = new FigureWeb(options, this);
    web->setGeometry(rect());
    web->show();
}

void PageEmbed::resizeEvent(QResizeEvent* event) {
    if (web) web->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void PageEmbed::paintEvent(QPaintEvent*) {
    if (covered || !failed) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setFont(Typography::shared().codeFont(12));
    painter.setPen(Palette::color(Palette::secondary));
    // Plain text, cut at the box: the source as written.
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, source);
}

} // namespace lumera
