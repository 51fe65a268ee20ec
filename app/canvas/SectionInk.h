#pragma once

#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"
#include "canvas/InkText.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

namespace lumera {

// The text layer of the section canvas: draws the visible part of one laid-out section at
// the page offset it is given (box texts, quote rules, separators, list markers, image
// labels, the gist above the first section and the caps past either end). It never takes
// the pointer; the canvas sets every field and asks for a repaint after each change.
class SectionInk : public QWidget {
    Q_OBJECT
public:
    struct Caps {
        std::shared_ptr<const InkText> start;
        std::shared_ptr<const InkText> end;
    };
    // Where the caps sit relative to the section: above its top, below its bottom.
    static constexpr double backCapY = -44;
    static constexpr double endCapGap = 28;

    explicit SectionInk(QWidget* parent = nullptr);

    // Installing a layout replaces these together and forgets every box text.
    void install(std::optional<SectionLayout> layout, std::optional<LayoutStyle> style);
    const std::optional<SectionLayout>& layout() const { return layout_; }
    double drawn() const { return drawn_; }
    void setDrawn(double drawn);
    std::map<int, QString> labels;
    std::shared_ptr<const InkText> gist;
    double lead = 0;
    const Caps& caps() const { return caps_; }
    // Lays out and takes both caps when either differs from those held; true when they did.
    bool setCaps(const std::optional<AttributedString>& start, const std::optional<AttributedString>& end,
                 double width);

    // Draws the viewport of the given height, page y `drawn` at its top.
    void paint(QPainter& painter, double viewportHeight);

    // The attributed text of a section's gist, set at the page's line height.
    static AttributedString gistText(const QString& gist);
    // The text of a cap: its kicker in capitals, then the label of the section it leads to.
    static AttributedString cap(const QString& kicker, const std::optional<QString>& label, bool lit);
    // The box text coloured by role, as drawn.
    static AttributedString boxText(const SectionLayout::Box& box, const LayoutStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawBox(QPainter& painter, const SectionLayout::Box& box, int index, const LayoutStyle& style);
    void drawMarker(QPainter& painter, const SectionLayout::Marker& marker, const LayoutStyle& style);

    std::optional<SectionLayout> layout_;
    std::optional<LayoutStyle> style_;
    double drawn_ = 0;
    Caps caps_;
    std::map<int, std::unique_ptr<InkText>> boxes_;
};

} // namespace lumera
