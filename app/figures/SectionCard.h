#pragma once

#include "Reading/Layout/LayoutStyle.h"
#include "Reading/Layout/SectionLayout.h"
#include "figures/PageCitation.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

class PageMargin;
class ReaderSession;
struct Claim;
struct Block;

// The view over one layout box that is not running text: a code block with Copy, a table
// as a grid or as definition rows, an image or an embedded figure with Full size. A click
// that no inner control takes is a click on the page. The card reaches
// `CitationBadge::room` left of its box so the badges before cited parts show: placed at
// its box frame it widens itself by that much to the left (`placement` gives the result).
class SectionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double markedTint = 0.1;
    static constexpr double fullSizeGap = 4; // between a figure and its full-size button
    using Copy = std::function<void(const QString&)>;

    // `margin` may be null; it must outlive the card.
    SectionCard(ReaderSession& session, SectionLayout::Box box, int index, LayoutStyle style,
                PageMargin* margin, QWidget* parent = nullptr);

    // A card for a card box, or none for any other box: the shape the section canvas asks
    // of what makes its cards. `margin` may be null.
    static SectionCard* make(ReaderSession& session, const SectionLayout::Box& box, int index,
                             const LayoutStyle& style, PageMargin* margin, QWidget* parent);
    // Which boxes get a card: no text lines, some tokens, and a table, code, embed, or an
    // image with a media rectangle.
    static bool wants(const SectionLayout::Box& box);
    // The card's rectangle for a box frame given in its parent's coordinates.
    static QRectF placement(const QRectF& frame);

    const SectionLayout::Box& box() const { return shown; }
    // Takes over a box of a new layout of the same figure at the same width, keeping the
    // page it has loaded; false, changing nothing, for any other box.
    bool adopt(const SectionLayout::Box& box, int index);
    int index() const { return at; }
    // Where Copy puts the code; the clipboard unless the page gives its own.
    void setCopy(Copy copy) { copier = std::move(copy); }
    // Makes the block view again from the session and the margin (the page calls it when
    // the margin's stage opens or closes).
    void refresh();
    // The citation of a cited part made from a claim; none without one.
    std::optional<PageCitation> citation(const std::optional<Claim>& claim) const;
    // The block view in place, none for a box that shows nothing.
    QWidget* content() const { return view; }
    QWidget* copyButton() const { return copy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    QWidget* codeView(const QString& text);
    QWidget* gridView(const std::vector<std::vector<QString>>& rows);
    QWidget* definitionsView(const std::vector<std::vector<QString>>& rows);
    QWidget* imageView(const Block& block);
    QWidget* embedView(const Block& block);
    void openFigure();
    void placeContent();
    std::optional<PageCitation> rowCitation(int row) const;
    bool marked() const;

    QPointer<ReaderSession> session;
    SectionLayout::Box shown;
    int at;
    LayoutStyle style;
    PageMargin* margin;
    Copy copier;
    QWidget* view = nullptr;
    QWidget* copy = nullptr;
    QWidget* fullSize = nullptr;
    bool pressed = false;
    bool reaching = false;
};

} // namespace lumera
