#include "hub/HubColumn.h"

#include "hub/HubLayout.h"
#include "hub/HubModel.h"
#include "hub/ImportStrip.h"
#include "hub/NoticeBanner.h"
#include "style/Palette.h"

#include <QPainter>

namespace lumera {

EmptyPane::EmptyPane(const QString& name, Edge edge, QWidget* parent)
    : QWidget(parent), edge(edge) {
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

void EmptyPane::paintEvent(QPaintEvent*) {
    if (edge == Edge::none) return;
    QPainter painter(this);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Palette::color(Palette::faint));
}

HubColumn::HubColumn(HubModel& model, ColumnStrips& strips, QWidget* parent)
    : QWidget(parent), model(model), strips(strips) {
    setAttribute(Qt::WA_TranslucentBackground);
    place = new EmptyPane(QStringLiteral("HubPlaceView"), EmptyPane::Edge::none, this);
    noticeBanner = new NoticeBanner(this);
    noticeBanner->hide();
    imports = new ImportStrip(strips, this);
    imports->hide();
    connect(noticeBanner, &NoticeBanner::dismiss, &strips, &ColumnStrips::dismissNotice);
    connect(&strips, &ColumnStrips::noticeChanged, this, &HubColumn::follow);
    connect(&strips, &ColumnStrips::importsChanged, this, &HubColumn::follow);
    connect(&model, &HubModel::panesChanged, this, &HubColumn::follow);
    connect(&model, &HubModel::placeChanged, this, &HubColumn::follow);
    follow();
}

HubColumn::Shown HubColumn::shown(const std::optional<QString>& notice, bool importItems,
                                  bool folding) {
    return {notice.has_value(), importItems && !folding};
}

void HubColumn::follow() {
    const Shown next = shown(strips.notice(), strips.imports().hasItems, model.foldsPanes());
    if (strips.notice()) noticeBanner->setText(*strips.notice());
    if (next.notice != showing.notice) {
        if (next.notice)
            noticeBanner->arrive();
        else
            noticeBanner->leave();
    }
    if (next.imports != showing.imports) {
        if (next.imports)
            imports->arrive();
        else
            imports->leave();
    }
    showing = next;
    placeStrips();
}

void HubColumn::placeStrips() {
    place->setGeometry(rect());
    const QRectF area = HubLayout::stripsArea(QRectF(rect()));
    double y = area.top();
    const int width = int(area.width());
    if (showing.notice) {
        const int h = noticeBanner->heightForWidth(width) > 0
                          ? noticeBanner->heightForWidth(width)
                          : noticeBanner->sizeHint().height();
        noticeBanner->setGeometry(int(area.left()), int(y), width, h);
        y += h + HubLayout::stripsGap;
    }
    if (showing.imports) {
        imports->setGeometry(int(area.left()), int(y), width,
                             imports->sizeHint().height());
    }
}

void HubColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStrips();
}

} // namespace lumera
