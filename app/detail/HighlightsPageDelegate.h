#pragma once

#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QCache>
#include <QFont>
#include <QHash>
#include <memory>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QUuid>

namespace lumera {

// Draws the rows of the highlights page in the page's column: the head with its title and
// count (or the empty state), and each highlight with its why, words, sentence and origin
// beside its forget button. Room is left under the row whose forget question shows; the
// page puts the question there.
class HighlightsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int forgetSide = 22;
    static constexpr int rowGap = 8;       // above and below a row's main line
    static constexpr int buttonGap = 12;   // between the words and the forget button
    static constexpr int headGap = 24;     // above the list
    static constexpr int confirmSpace = 12; // below a row while its question shows

    explicit HighlightsDelegate(QObject* parent = nullptr);

    // The pane's width and the page measure the column is laid out at.
    void setColumn(int paneWidth, double measure);
    // The column's span in the pane.
    QRect column() const;
    // Where a row's forget button lies when the row is drawn in `row`.
    QRect forgetButton(const QRect& row) const;
    // The styles follow the reader's sizes.
    void restyle();
    // A new list may hold the same highlights with other words: measured again.
    void forgetHeights() {
        heights.clear();
        laid.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The forget button's tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The forget question under a row drawn in `row`: the question, then "Forget" and
    // "Cancel".
    QRect questionPlace(const QRect& row, const QModelIndex& index) const;
    static QWidget* makeQuestion(QWidget* parent);

signals:
    void openAsked(const QModelIndex& index);
    void forgetAsked(const QModelIndex& index);

private:
    struct Style {
        TextStyle text;
        QFont font;
    };
    struct Piece {
        const Style* style;
        QString text;
        Palette::Member colour;
        int lines; // at most; 0 for no limit
        bool wash = false;
        double above = 0;
        double below = 0;
    };
    // The origin line is one line whatever it says: sizing leaves its words unasked.
    std::vector<Piece> pieces(const QModelIndex& index, bool withOrigin = true) const;
    int bodyHeight(const QModelIndex& index) const; // the main line's words
    int headHeight(const QModelIndex& index) const;
    double wrappedHeight(const Piece& piece, double width) const;
    // A piece's words broken into lines once, its last line cut short when the limit cuts
    // the words: drawing a row again only paints the shaped glyphs.
    struct LaidPiece {
        const Piece piece;
        std::unique_ptr<QTextLayout> lines;
        std::unique_ptr<QTextLayout> cutLine; // the last line, elided; none when nothing is cut
        std::vector<double> lineWidths;
        double height = 0;
    };
    using LaidRow = std::vector<std::unique_ptr<LaidPiece>>;
    static std::unique_ptr<LaidPiece> layOut(const Piece& piece, double width);
    const LaidRow& laidRow(const QModelIndex& index, double width) const;
    static void drawLaid(QPainter& painter, const LaidPiece& laid, const QPointF& at);
    static Style make(const TextStyle& style);

    int pane = 0;
    double measure = 474;
    Style title, count, emptyTitle, emptyHint, why, wordsUnderWhy, words, sentence, origin;
    mutable QHash<QUuid, int> heights; // main-line heights at the current column
    mutable QCache<QUuid, LaidRow> laid{400}; // the rows drawn lately, at the current column
};

} // namespace lumera
