#pragma once

#include "figures/CitedView.h"

#include <optional>

namespace lumera {

// Wraps one view as a cited piece: tinted while its claim is on show, the badge before its
// leading edge when asked, and a click on it runs the citation's action. Without a
// citation it adds nothing and clicks pass through. The wrapped view starts
// `CitationBadge::room` in from the left edge.
class CitedPart : public CitedView {
    Q_OBJECT
public:
    CitedPart(QWidget* content, std::optional<PageCitation> citation, bool showsMark,
              QWidget* parent = nullptr);
    QWidget* content() const { return inner; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void placeCitations() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* inner;
    std::optional<PageCitation> citation;
    bool showsMark;
};

} // namespace lumera
