#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QRectF>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace lumera {

class MarginModel;
class MarginSlip;
class MarginStages;

// One line from a thread's words to its note's mark, in the window's coordinates.
struct MarginLineGeometry {
    QUuid id;
    QPointF start;
    QPointF end;
    friend bool operator==(const MarginLineGeometry&, const MarginLineGeometry&) = default;
};

// The curve of a line: it leaves the page level, bends once halfway across, and meets the
// mark level.
QPainterPath marginCurve(QPointF start, QPointF end);

// What the overlay reads of the window around it: the left edge of the right-hand column and
// the width of the notes column, from the reading desk of the current share.
struct MarginOverlayDesk {
    std::function<double()> columnEdge;
    std::function<double()> notesWidth;
};

// The floating views the overlay places for the margin's focus; each may be missing, and is
// then not shown.
struct MarginFloatingViews {
    std::function<QWidget*(MarginModel&, QWidget* parent)> menu;
    std::function<QWidget*(MarginModel&, QWidget* parent)> ask;
    std::function<QWidget*(MarginModel&, QWidget* parent)> presence;
};

// The transparent layer over a reading tab that joins the page to the margin: a thin curve
// from the last line of each shown note's words to the mark at the head of its card, and
// one from a hovered citation to its sentence. It never takes the pointer; the marks and
// the floating views it places are its siblings above it. It covers the window, so its
// coordinates are the window's.
class MarginOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double startHeight = 768;
    static constexpr double lineGap = 4;   // the line starts this far right of the page
    static constexpr double markBox = 18;
    static constexpr double highestMark = 56;
    static constexpr double lowestSlack = 4;
    static constexpr double dimLine = 0.22;
    static constexpr double brightLine = 0.8;
    static constexpr double citeLineOpacity = 0.85;

    MarginOverlay(MarginModel& margin, MarginOverlayDesk desk, MarginFloatingViews floating = {},
                  QWidget* parent = nullptr);
    ~MarginOverlay() override;

    // Everything a line needs, read from the model and the page.
    struct LineInputs {
        QUuid id;
        bool scrolledOut = false;
        bool underAskBox = false;
        std::optional<QRectF> lastRect; // the last line of the words, page coordinates
        QPointF pageOrigin;
        double pageWidth = 0;
        std::optional<QRectF> dot; // the mark frame in the window
        double height = startHeight;
    };
    static std::optional<MarginLineGeometry> line(const LineInputs& inputs);
    // The last of a range's line rectangles (page viewport coordinates) whose middle is on
    // the page, above `foot`; none when every line lies below it. A foot of 0 is unknown.
    static std::optional<QRectF> lastShownRect(const std::vector<QRectF>& rects, double foot);
    static double menuTop(double height, double y) { return std::min(height - 208, std::max(56.0, y - 8)); }
    static double askTop(double height, double y) { return std::min(height - 148, std::max(56.0, y - 8)); }
    // A mark's top left corner beside the middle of the first line of its words.
    static QPointF markCorner(double lineStartX, double firstLineMiddle) {
        return {lineStartX + 8 - markBox / 2, firstLineMiddle - markBox / 2};
    }

    // The lines drawn now, in the order of the visible threads.
    std::vector<MarginLineGeometry> lines() const;
    std::optional<MarginLineGeometry> citeLine() const;
    bool showsNoteLines() const;
    double lineOpacity(const QUuid& id) const;
    double drawnFraction(const QUuid& id) const;
    // The marks shown, by thread id.
    const std::map<QUuid, QPointer<QWidget>>& marks() const { return marks_; }
    QWidget* floatingView() const { return floating_; }
    MarginStages* stages() const;
    MarginSlip* slip() const;
    double measuredHeight() const { return height_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void followLines();
    void followMarks();
    void followFloating();
    void letFloatingGo();
    void repaintLines();
    void followSlip();
    double lineStartX() const;
    QPointF windowOrigin() const;

    QPointer<MarginModel> margin_;
    MarginOverlayDesk desk_;
    MarginFloatingViews floatingViews_;
    double height_ = startHeight;
    std::map<QUuid, double> drawn_;
    std::map<QUuid, double> opacity_;
    std::map<QUuid, bool> bright_;
    std::map<QUuid, QPointer<QVariantAnimation>> animations_;
    std::map<QUuid, QPointer<QWidget>> marks_;
    QPointer<QWidget> floating_;
    std::vector<QPointer<QWidget>> leaving_;
    // Where the lines were last drawn, in the overlay's coordinates.
    QRegion linesDrawn_;
    QPointer<MarginStages> stages_;
    QPointer<MarginSlip> slip_;
    int floatingKind_ = -1;
};

} // namespace lumera
