#pragma once

#include "style/TextStyle.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumera {

class CaptureModel;

// The card that says what a capture did: a title, and for a highlight its words, where
// they came from and, once, where highlights are kept. It draws its own text so that
// every line keeps its height and a long quote ends with an ellipsis after its last line.
class CaptureCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int widest = 380;
    static constexpr int padding = 16;
    static constexpr int rowGap = 8;
    static constexpr int radius = 14;

    // One text of the card in its style.
    struct Row {
        QString text;
        TextStyle style;
        int maxLines = 0; // 0: as many as it needs
        QColor color;
    };

    // The card's own faces, at the shared interface size.
    static TextStyle titleStyle();
    static TextStyle quoteStyle();

    CaptureCard(CaptureModel& model, bool onPanel, std::optional<int> fitting = std::nullopt,
                QWidget* parent = nullptr);

    // The rows the current feedback shows, in order; empty without feedback.
    std::vector<Row> rows() const;
    int cardWidth() const;
    void setFitting(std::optional<int> fitting);

    QSize sizeHint() const override;

    // The number of lines `row` takes at `width` before its limit.
    static int lineCount(const Row& row, int width);

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    CaptureModel& model;
    bool onPanel;
    std::optional<int> fitting;
};

} // namespace lumera
