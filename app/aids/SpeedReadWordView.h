#pragma once

#include "aids/SpeedReadFrameText.h"
#include "reader/ReaderSettings.h"

#include <QFont>
#include <QWidget>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace lumera {

// A frame laid out on one line for a stage `width` points wide: the middle of its pivot
// letter at 40 % of the width, else centred; shrunk once, by point size, when it is wider
// than the stage less 16 points on each side; never nearer an edge than 16 points.
class WordLayout {
public:
    static constexpr double margin = 16;

    WordLayout(const FrameText& text, WordFont wordFont, double width);

    // The font of one piece at a scale of its natural sizes.
    static QFont font(const FrameText::Piece& piece, WordFont wordFont, double scale);

    double width() const { return width_; }
    double x() const { return x_; }
    double scale() const { return scale_; }
    // Where the pivot letter stands, from the line's left edge; none without a pivot.
    std::optional<std::pair<double, double>> pivotSpan() const { return pivot_; }
    // Draws the line in `area`, centred vertically, each piece in its colour.
    void draw(QPainter& painter, const QRectF& area) const;
    // Where `draw` marks `area`, with room for antialiasing and slanted letters.
    QRect bounds(const QRectF& area) const;

private:
    std::shared_ptr<QTextLayout> line_;
    double width_ = 0;
    double x_ = 0;
    double scale_ = 1;
    std::optional<std::pair<double, double>> pivot_;
};

// The frame drawn on one line with its pivot letter on the stage's line. Screen readers
// hear the stage, never this view. A frame is laid out once, when it arrives, and only the
// old and new lines' rectangles are drawn again, at once, so a frame reaches the screen
// soon after its time.
class WordView : public QWidget {
    Q_OBJECT
public:
    WordView(QWidget* parent = nullptr);
    void setFrame(const FrameText& text, WordFont wordFont);
    const FrameText& text() const { return text_; }
    // Lays out the frame likely to come next, while this one is on the screen: when it
    // comes, only drawing is left.
    void prepare(const FrameText& text, WordFont wordFont);
    bool isPrepared(const FrameText& text, WordFont wordFont) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The line for the frame, the width and the colours in effect.
    const WordLayout& layout();
    void drawNow(const QRect& area);
    // The colours are in the laid-out line: another appearance lays it out again.
    void forgetLayout();

    FrameText text_;
    WordFont wordFont_ = WordFont::sans;
    std::optional<WordLayout> layout_;
    struct Prepared {
        FrameText text;
        WordFont wordFont = WordFont::sans;
        int width = 0;
        WordLayout layout;
    };
    std::optional<Prepared> prepared_;
};

} // namespace lumera
