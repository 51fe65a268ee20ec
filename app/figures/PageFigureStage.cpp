/*
 * Shows one figure block of the session's document at full size, as a web view for an embed or a
 * decoded picture for an image. The constructor decides which of the two exists; an index without
 * a block, or a block of another kind, leaves both unset. Both kinds share the rectangle from
 * area(): resizing puts the web view there, and painting fits the picture there.
 */
#include "figures/PageFigureStage.h"

#include "Library/Store/ImageAssets.h"
#include "Quiz/Writers/FigurePages.h"
#include "figures/FigureStyles.h"
#include "figures/FigureWeb.h"
#include "figures/ImageDecode.h"
#include "figures/PageEmbed.h"
#include "figures/PageImage.h"
#include "figures/PageMargin.h"
#include "figures/StageCloseButton.h"
#include "reader/ReaderSession.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>

namespace lumera {

PageFigureStage::PageFigureStage(ReaderSession& session, int block, PageMargin* margin,
                                 QWidget* parent)
    : QWidget(parent), session(&session), index(block), margin(margin),
      close(new StageCloseButton(this)) {
    // pageFigure() is tested for having a value, not for its number, so an open block 0 can be
    // closed too. Without a margin a click does nothing here.
    connect(close, &Pressable::clicked, this, [this] {
        if (this->margin && this->margin->pageFigure()) this->margin->closePageFigure();
    });
    const Block* shown = this->block();
    if (!shown) return;
    if (shown->kind.is(Block::Kind::Case::embed)) {
        FigureWeb::Options options;
        options.source = EmbedPage::source(shown->kind.embedKind, shown->text(), true);
        options.look = FigureLook{AppearanceState::shared().isDark(), true};
        options.staged = true;
        web = new FigureWeb(options, this);
        web->followAppearance();
        web->setAccessibleName(PageEmbed::kindName(shown->kind.embedKind) + QStringLiteral(": ") +
                               shown->text());
    } else if (shown->kind.is(Block::Kind::Case::image)) {
        setAccessibleName(title());
        const auto path = ImageAssets::standard().url(*shown, session.plan().document.id);
        if (!path) return;
        // Until the callback runs, the picture is null and drawFitted paints nothing, so the stage
        // shows its title alone.
        ImageDecode::decodeLater(this, *path, {}, [this](QImage image) {
            picture = std::move(image);
            update();
            emit imageLoaded();
        });
    }
}

// Looks the block up on each call, so no pointer into the list of blocks is held between calls.
// Gives null once the session is gone or when the index is out of range.
const Block* PageFigureStage::block() const {
    if (!session) return nullptr;
    const auto& blocks = session->plan().document.blocks;
    if (index < 0 || size_t(index) >= blocks.size()) return nullptr;
    return &blocks[size_t(index)];
}

QString PageFigureStage::title() const {
    const Block* shown = block();
    if (!shown) return {};
    if (shown->kind.is(Block::Kind::Case::embed)) return PageEmbed::kindName(shown->kind.embedKind);
    if (shown->kind.is(Block::Kind::Case::image))
        return shown->kind.alt.isEmpty() ? QStringLiteral("Image") : shown->kind.alt;
    return {};
}

// The figure starts at 12 + 28 + 12 = 52, so a 600 by 400 stage gives it 552 by 328 at (24, 52). A
// stage smaller than its margins gives zero, not a negative size.
QRect PageFigureStage::area() const {
    const double y = top + header + above;
    return QRectF(side, y, std::max(0.0, width() - 2 * side), std::max(0.0, height() - y - bottom))
        .toRect();
}

void PageFigureStage::resizeEvent(QResizeEvent* event) {
    close->move(int(width() - side - close->width()), int(top + (header - close->height()) / 2));
    if (web) web->setGeometry(area());
    QWidget::resizeEvent(event);
}

void PageFigureStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double titleWidth = std::max(0.0, width() - 2 * side - close->width() - 8);
    FigureStyles::title().draw(painter, QRectF(side, top, titleWidth, header), title(),
                      Palette::color(Palette::strong), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideRight);
    drawFitted(painter, picture, area());
}

} // namespace lumera
