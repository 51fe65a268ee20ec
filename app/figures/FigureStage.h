#pragma once

#include "Library/Highlights/MarginThread.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumera {

class FigureWeb;
class Pressable;
class StageCloseButton;

// What the figure stage asks of the margin: which figure shows and how large, and the
// steps, size toggle, closing and cited sentences it reports.
class FigureStageMargin {
public:
    virtual ~FigureStageMargin() = default;
    virtual int largerIndex() const = 0;
    virtual bool largerFull() const = 0;
    virtual void stepLarger(int by, int count) = 0;
    virtual void toggleFull() = 0;
    virtual void closeLarger() = 0;
    virtual void setFigureCite(const QStringList& ids) = 0;
};

// One thread's figures at full size, beside the page or filling the window: a header with
// the title, note, where the thread rests, the position among the figures with Previous
// and Next, the size toggle and the close button; then the figure, then its caption.
class FigureStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 24, top = 12, bottom = 20, header = 28, around = 12, gap = 8;
    static constexpr double button = 26;

    // `figures`: the thread's figures, message by message; `quote`: the words the thread
    // rests on, none when it rests on none. `margin` must outlive the stage.
    FigureStage(std::vector<MarginThread::Figure> figures, std::optional<QString> quote,
                FigureStageMargin& margin, QWidget* parent = nullptr);
    // The figure goes first, while the stage can still pass on its cleared citations.
    ~FigureStage() override;

    // The figure shown: the margin's index, at most the last; none without figures.
    std::optional<int> shownIndex() const;
    static std::optional<int> shownIndex(int largerIndex, int count);
    // "2 of 3"; empty with fewer than two figures.
    QString position() const;
    // "from “…”" while the stage fills the window and the thread rests on words.
    QString resting() const;
    // Reads the margin again (after a step, a size toggle).
    void refresh();
    FigureWeb* figure() const { return web; }
    Pressable* previousButton() const { return previous; }
    Pressable* nextButton() const { return next; }
    Pressable* sizeButton() const { return size; }
    StageCloseButton* closeButton() const { return close; }
    QRect figureArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutHeader();
    double captionHeight() const;

    std::vector<MarginThread::Figure> figures;
    std::optional<QString> quote;
    FigureStageMargin& margin;
    Pressable* previous;
    Pressable* next;
    Pressable* size;
    StageCloseButton* close;
    QPointer<FigureWeb> web;
    std::optional<int> webIndex;
    double headerRight = 0; // where the buttons begin
};

} // namespace lumera
