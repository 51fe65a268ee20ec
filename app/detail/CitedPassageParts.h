#pragma once

#include "Pages/Citations/DocumentPassage.h"

#include <QWidget>
#include <memory>
#include <vector>

class QTextLayout;

namespace lumera {

// The blocks of a cited passage on a recessed well: the cited block tinted and in the strong
// ink with the quote marked, its neighbours muted.
class CitedPassageParts : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = 4;   // the well above and below the rows
    static constexpr double side = 8;    // a row's text from its sides
    static constexpr double rowPad = 4;  // a row's text from its top and bottom
    static constexpr double spacing = 8; // between rows

    explicit CitedPassageParts(std::vector<DocumentPassage::Part> parts, QWidget* parent = nullptr);
    ~CitedPassageParts() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row;
    void layOut(double width) const;

    std::vector<DocumentPassage::Part> parts_;
    mutable double laidOutFor_ = -1;
    mutable std::vector<Row> rows_;
    mutable double height_ = 0;
};

} // namespace lumera
