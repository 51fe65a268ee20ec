#pragma once

#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"
#include "reader/SectionScroll.h"

#include <QElapsedTimer>
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace lumera {

class CanvasMargin;
class PageMargin;
class PageSelection;
class SectionInk;
class SectionUnderlay;

// The view the reader reads one section on. Three stacked layers in a stage: the underlay
// (marks, gutter) under the text, the ink (the text) and the cards over it. Scrolling moves
// the under and over layers and redraws the ink; animated moves play frame by frame; a change
// of section slides the stage out and in. The 40 pt left of the text column are the gutter.
class SectionCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double gutter = 40;
    static constexpr double slide = 32;
    static constexpr double followThreshold = 0.25;

    explicit SectionCanvas(QWidget* parent = nullptr);
    ~SectionCanvas() override;

    void setPage(PageSelection* page);
    PageSelection* page() const { return page_; }
    void setMargin(CanvasMargin* margin);
    // What the cards ask of the margin; may be null, must outlive the canvas.
    void setPageMargin(PageMargin* margin) { pageMargin_ = margin; }
    void setGutterShown(bool shown);
    bool gutterShown() const { return gutterShown_; }

    void update(ReaderSession* session, const std::optional<SectionLayout>& layout, int generation,
                const LayoutStyle& style, const std::optional<SectionScroll::Move>& move);

    const std::optional<SectionLayout>& shown() const { return shown_; }
    double drawn() const { return drawn_; }
    bool swapping() const { return swapping_; }
    bool isMoving() const { return moving_.has_value(); }
    int generation() const { return generation_; }
    QWidget* stage() const { return stage_; }
    SectionInk* ink() const { return ink_; }
    SectionUnderlay* underlay() const { return underlay_; }
    const std::vector<QWidget*>& cards() const { return cards_; }
    // Seconds of the media clock; tests set their own.
    void setClock(std::function<double()> now) { now_ = std::move(now); }
    // Runs one frame of the running move now.
    void step();

    // The page line height a wheel click scrolls.
    static double lineStep();
    void wheel(double deltaY, bool momentum, double at);

    // Pointer and accessibility (SectionCanvasInput.cpp).
    bool isOverCard(QPointF p) const;
    bool isOverGloss(QPointF p) const;
    Qt::CursorShape cursorAt(QPointF p) const;
    std::optional<int> ideaMark(QPointF p) const;
    void selectSentence(int step);
    // The custom actions in order; empty once the session is gone.
    QStringList actionNames() const;
    bool runAction(const QString& name);
    QString accessibleText() const;
    QString selectedText() const;
    ReaderSession* session() const { return session_; }

signals:
    // A sentence was chosen by an accessibility action and should be spoken.
    void announce(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Moving {
        SectionScroll::Move move;
        double start = 0;
    };

    void install(const SectionLayout& layout, const LayoutStyle& style);
    void swap(const SectionLayout& layout, const LayoutStyle& style, int direction);
    void updateCaps();
    void start(const SectionScroll::Move& move);
    void drawAt(double y);
    void placeLayers();
    void stopLink();
    double target() const;
    QPointF columnPoint(QPointF canvasPoint) const { return {canvasPoint.x() - gutter, canvasPoint.y()}; }
    void press(QMouseEvent* event);
    int countClick(QPointF at, qint64 time);

    QPointer<ReaderSession> session_;
    QPointer<PageSelection> page_;
    CanvasMargin* margin_ = nullptr;
    PageMargin* pageMargin_ = nullptr;
    QWidget* stage_ = nullptr;
    QWidget* under_ = nullptr;
    QWidget* over_ = nullptr;
    SectionInk* ink_ = nullptr;
    SectionUnderlay* underlay_ = nullptr;
    std::vector<QWidget*> cards_;
    std::optional<SectionLayout> shown_;
    double drawn_ = 0;
    std::optional<Moving> moving_;
    std::optional<int> lastMove_;
    QTimer link_;
    bool swapping_ = false;
    std::optional<std::pair<SectionLayout, LayoutStyle>> queued_;
    QPointer<QVariantAnimation> slide_;
    int generation_ = -1;
    bool gutterShown_ = false;
    std::function<double()> now_;
    QElapsedTimer clock_;
    bool hoversMark_ = false; // the pointer lit an idea through its gutter dot
    QPointF pressAt_;
    qint64 pressTime_ = 0;
    int clicks_ = 0;
};

} // namespace lumera
