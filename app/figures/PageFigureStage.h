#pragma once

#include <QImage>
#include "figures/FigureWeb.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace lumera {


class PageMargin;
class ReaderSession;
class StageCloseButton;
struct Block;

// One figure block of the page at full size: its title, a close button, and the figure
// (the embed's page drawn large, or the image fitted to the area). A block index that
// names no block, or a block that is not a figure, leaves title and area empty.
class PageFigureStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 24, top = 12, bottom = 20, header = 28, above = 12;

    // `margin` may be null; it must outlive the stage.
    PageFigureStage(ReaderSession& session, int block, PageMargin* margin, QWidget* parent = nullptr);

    QString title() const;
    // Where the figure goes.
    QRect area() const;
    const QImage& image() const { return picture; }
    FigureWeb* figure() const { return web; }
    StageCloseButton* closeButton() const { return close; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const Block* block() const;

    QPointer<ReaderSession> session;
    int index;
    PageMargin* margin;
    StageCloseButton* close;
    QPointer<FigureWeb> web;
    QImage picture;
};

} // namespace lumera
