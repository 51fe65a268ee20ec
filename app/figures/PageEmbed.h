#pragma once

#include "Model/Block.h"

#include "figures/FigureWeb.h"

#include <QPointer>
#include <QWidget>

namespace lumera {



// An embed block on the page: its figure page in a web view; its source in code type once
// the page has failed (for the life of the view); nothing at all, and no web view, while
// a stage covers the page.
class PageEmbed : public QWidget {
    Q_OBJECT
public:
    PageEmbed(Block::Embed embed, QString source, double height, bool covered,
              QWidget* parent = nullptr);
    void setCovered(bool covered);
    bool isCovered() const { return covered; }
    bool hasFailed() const { return failed; }
    FigureWeb* figure() const { return web; }
    QSize sizeHint() const override;
    // "Diagram", "Math" or "Figure".
    static QString kindName(Block::Embed embed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    Block::Embed embed;
    QString source;
    double boxHeight;
    bool covered;
    bool failed = false;
    QPointer<FigureWeb> web;
};

} // namespace lumera
