#pragma once

#include "Reading/Layout/SectionLayout.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// A card of the page (an image, table, code block or embed) or one row of a table card, with
// its rectangle in viewport coordinates.
struct PageCard {
    int token = 0;
    std::optional<int> row;
    QRectF rect;
    friend bool operator==(const PageCard& a, const PageCard& b) {
        return a.token == b.token && a.row == b.row && a.rect.x() == b.rect.x() &&
               a.rect.y() == b.rect.y() && a.rect.width() == b.rect.width() &&
               a.rect.height() == b.rect.height();
    }
};

// The pointer over the page of one open document: the word, sentence or card under it, the
// words the reader selected by pressing and dragging, and the geometry that turns word ranges
// into rectangles. Viewport points have x from the text column's left edge and y from the top
// of the visible area; page y = viewport y + offset. Main thread only.
class PageSelection : public QObject {
    Q_OBJECT
public:
    // The session's plan, or null once the session is gone.
    using PlanSource = std::function<const ReadingPlan*()>;

    // One line's part of a word range.
    struct Segment {
        double start = 0;
        double end = 0;
        QRectF line;
        double baseline = 0;
    };
    struct Underline {
        double x = 0;
        double width = 0;
        double y = 0;
        friend bool operator==(const Underline&, const Underline&) = default;
    };

    explicit PageSelection(PlanSource plan, QObject* parent = nullptr);

    const std::optional<SectionLayout>& layout() const { return layout_; }
    void setLayout(std::optional<SectionLayout> layout);
    double offset() const { return offset_; }
    void setOffset(double offset);
    double viewport() const { return viewport_; }
    void setViewport(double viewport);
    QPointF pageOrigin() const { return pageOrigin_; }
    void setPageOrigin(QPointF origin);
    double pageWidth() const { return pageWidth_; }
    void setPageWidth(double width);
    const std::optional<WordRange>& selection() const { return selection_; }
    void setSelection(std::optional<WordRange> selection);
    // Drops the selected words and the anchor a drag would extend from.
    void clearSelection();
    std::optional<int> pointerSentence() const { return pointerSentence_; }
    const std::optional<PageCard>& pointerCard() const { return pointerCard_; }
    std::optional<int> pointerWord() const { return pointerWord_; }
    void setPointerWord(std::optional<int> word);
    // The margin points at a sentence of its own choosing (a question started elsewhere).
    void setPointerSentence(std::optional<int> sentence);
    void setPointerCard(std::optional<PageCard> card);
    std::optional<int> anchor() const { return anchor_; }
    bool dragged() const { return dragged_; }

    // Pointer.
    void pointerMoved(QPointF to);
    std::optional<int> token(QPointF at, bool strict) const;
    void pointerDown(QPointF at, int clicks);
    void pointerDragged(QPointF to);
    bool pointerUp();
    bool copySelection();
    void selectSentence(int step);

    // Queries.
    std::optional<IndexRange> visibleTokens() const;
    bool isOnPage(const WordRange& range) const;
    std::optional<int> sentence(const QRectF& near) const;
    std::optional<PageCard> card(const QRectF& near) const;
    std::vector<PageCard> cards() const;
    const SectionLayout::Line* line(double pageY) const;
    // The document's text of the words in view; blocks joined by one space.
    QString visibleText() const;

    // Geometry.
    std::vector<QRectF> rects(int first, int last, std::optional<int> row, bool trimmed) const;
    std::vector<QRectF> pageRects(const WordRange& range, bool trimmed) const;
    std::vector<QRectF> pageRects(int first, int last) const;
    std::vector<Underline> underlines(const WordRange& range, bool trimmed) const;
    std::optional<QRectF> firstLineRect(int sentence) const;

signals:
    void layoutChanged();
    void offsetChanged();
    void viewportChanged();
    void pageOriginChanged();
    void pageWidthChanged();
    void selectionChanged();
    void pointerSentenceChanged();
    void pointerCardChanged();
    void pointerWordChanged();

private:
    std::vector<Segment> segments(int first, int last, bool trimmed, double shift) const;
    // The card box holding a single token, when the range is one.
    const SectionLayout::Box* singleCard(int first, int last) const;
    std::vector<QRectF> rangeRects(int first, int last, std::optional<int> row, bool trimmed,
                                   double shift) const;

    PlanSource plan_;
    std::optional<SectionLayout> layout_;
    double offset_ = 0;
    double viewport_ = 0;
    QPointF pageOrigin_;
    double pageWidth_ = 0;
    std::optional<WordRange> selection_;
    std::optional<int> pointerSentence_;
    std::optional<PageCard> pointerCard_;
    std::optional<int> pointerWord_;
    std::optional<int> anchor_;
    bool dragged_ = false;
    QPointF startedAt_;
    bool wordsOnly_ = false;
};

} // namespace lumera
