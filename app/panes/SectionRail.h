#pragma once

#include "reader/ReaderSession.h"

#include <QWidget>
#include <optional>

namespace lumera {

// The piece of the overview's rail beside one section row: a node per section, joined by
// lines that are solid where the reader has read, dotted where they skimmed and pale ahead,
// and the reader's point where they are now.
class SectionRail : public QWidget {
    Q_OBJECT
public:
    enum class Trace { read, skimmed, ahead };

    struct Shape {
        std::optional<Trace> above;
        Trace trace = Trace::ahead;
        std::optional<double> place; // 0...1 within this section
        bool last = false;
        double nodeY = 0;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    static Shape shape(const ReaderSession& session, const ReadingPlan::Section& section,
                       double nodeY);
    static Trace trace(const ReaderSession& session, const ReadingPlan::Section& section);

    // Where things go in a row of `height` points.
    struct Geometry {
        double bottom = 0;
        std::optional<double> markerY; // the reader's point
        bool onNode = false;           // the point sits on the node
        double clearance = 7.5;        // no line this close to the node
    };
    static Geometry geometry(const Shape& shape, double height);

    SectionRail(const Shape& shape, QWidget* parent = nullptr);
    void setShape(const Shape& shape);
    static constexpr double width = 24;
    static constexpr double lineX = 5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape shape_;
};

} // namespace lumera
