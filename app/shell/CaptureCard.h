#pragma once

#include <QColor>
#include <QFont>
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
        QFont font;
        int lineHeight = 0;
        int maxLines = 0; // 0: as many as it needs
        QColor color;
    };

    CaptureCard(CaptureModel& model, bool onPanel, std::optional<int> fitting = std::nullopt,
                QWidget* parent = nullptr);

    // The rows the current feedback shows, in order; empty without feedback.
    std::vector<Row> rows() const;
    int cardWidth() const;
    void setInterfaceSize(double size);
    void setFitting(std::optional<int> fitting);

    QSize sizeHint() const override;

    // The light or dark colour of a use: "title", "quote", "note", "surface", "border", "shadow".
    static QColor colour(const char* use, bool dark);
    // A style's size and line height scaled by the interface size, to whole points.
    static int scaled(double value, double interfaceSize);
    // The number of lines `row` takes at `width` before its limit.
    static int lineCount(const Row& row, int width);

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    bool dark() const;

    CaptureModel& model;
    bool onPanel;
    std::optional<int> fitting;
    double interfaceSize = 13;
};

} // namespace lumera
