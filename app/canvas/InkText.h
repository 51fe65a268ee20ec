#pragma once

#include "Reading/Layout/AttributedString.h"

#include <QPointF>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

namespace lumera {

// A small text box of the page: an attributed string laid out once at a width, which knows
// its height and draws its lines at a point. Made once, never changed.
class InkText {
public:
    InkText(AttributedString string, double width);

    double height() const { return height_; }
    const AttributedString& string() const { return string_; }
    void draw(QPainter& painter, QPointF at) const;

private:
    AttributedString string_;
    std::vector<std::unique_ptr<QTextLayout>> laid_;
    double height_ = 0;
};

} // namespace lumera
