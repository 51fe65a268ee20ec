#pragma once

#include "Model/Block.h"

#include "figures/FigureWeb.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {



// An embed block on the page: its figure page in a web view; its source in code type once
// the page has failed (for the life of the view); nothing at all, and no web view, while
// a stage covers the page. The page is as tall as what it draws: once its height has
// held still for `settleMs`, `drawn` hears it, and the layout gives the box that height.
class PageEmbed : public QWidget {
    Q_OBJECT
public:
    // A diagram's page reports its source text's height first and its drawing's after the
    // script has drawn it; only a height that holds this long is passed on.
    static constexpr int settleMs = 150;
    // How many settling times it waits for a script that never finishes drawing.
    static constexpr int mostWaits = 40;

    PageEmbed(Block::Embed embed, QString source, double height, bool covered,
              QWidget* parent = nullptr);
    // The figure goes first: its page answers pending scripts as it goes, and those
    // answers must find this embed whole.
    ~PageEmbed() override;
    void setCovered(bool covered);
    bool isCovered() const { return covered; }
    bool hasFailed() const { return failed; }
    FigureWeb* figure() const { return web; }
    const QString& text() const { return source; }
    void setBoxHeight(double height);
    // Hears each settled height the figure page reports.
    std::function<void(double)> drawn;
    // The last settled height, none until the page has drawn.
    std::optional<double> drawnHeight() const { return settled; }
    QSize sizeHint() const override;
    // "Diagram", "Math" or "Figure".
    static QString kindName(Block::Embed embed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void passOn();

    Block::Embed embed;
    QString source;
    double boxHeight;
    bool covered;
    bool failed = false;
    QPointer<FigureWeb> web;
    QTimer settle;
    double reported = 0;
    std::optional<double> settled;
    int waits = 0;
};

} // namespace lumera
