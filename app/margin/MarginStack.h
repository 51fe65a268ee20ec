#pragma once

#include <QLayout>
#include <utility>
#include <vector>

namespace lumera {

// Where the notes of the margin column stand: each child wishes a top (its anchor, the
// height of its words), and the arrangement keeps those wishes where nothing collides,
// keeps a fixed gap between children, pulls the lowest ones up to stay inside the visible
// height, and never places one above the top inset (overflow goes downwards, where the
// scroll reaches it).
namespace MarginArrangement {

constexpr double gap = 24;
constexpr double bottomInset = 8;
constexpr double unproposedWidth = 320;

struct Result {
    std::vector<double> tops; // by the children's given order
    double bottom = 0;        // the last child's bottom plus the gap, or `top` with none
    friend bool operator==(const Result&, const Result&) = default;
};

// `anchors` and `heights` are by given order and of one length.
Result arrange(const std::vector<double>& anchors, const std::vector<double>& heights,
               double height, double top);

} // namespace MarginArrangement

// The layout of the notes area: every child at the full width, at its arranged top. The
// visible height changes with the column; the top inset stays. Each child's height is kept
// per width it was measured at: the page scrolling only moves the anchors, and a
// child that changes asks again through updateGeometry(), which drops its own kept heights.
// A child coming or going leaves the others' heights as they were.
class MarginStack : public QLayout {
    Q_OBJECT
public:
    explicit MarginStack(double height, double top = 8, QWidget* parent = nullptr);
    ~MarginStack() override;

    void addWidget(QWidget* widget, double anchor);
    void setAnchor(QWidget* widget, double anchor);
    double anchor(QWidget* widget) const;
    void setHeight(double height);
    double height() const { return height_; }
    double top() const { return top_; }
    // The arranged tops at a width, by the children's order.
    MarginArrangement::Result arrangement(double width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Vertical; }
    void invalidate() override;
    // Counts the times a child asked for room, came or went, so that the column can tell
    // those apart from anchors that merely moved.
    int measureGeneration() const { return measureGeneration_; }

private:
    struct Entry {
        QLayoutItem* item;
        double anchor = 0;
    };
    int measure(const Entry& entry, int width) const;

    std::vector<Entry> items_;
    int measureGeneration_ = 0;
    double height_;
    double top_;
};

} // namespace lumera
