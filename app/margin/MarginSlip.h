#pragma once

#include <QRectF>
#include <QWidget>
#include <optional>
#include <utility>

namespace lumera {

class MarginModel;
class StyledLabel;

// The slip that shows what a hovered citation cites when the citation line cannot point at
// it on the page: a title in small capitals and the cited words, on the floating look. It
// never takes the pointer.
class MarginSlip : public QWidget {
    Q_OBJECT
public:
    static constexpr double width = 300;

    explicit MarginSlip(QWidget* parent = nullptr);
    void setContent(const QString& title, const QString& body);
    QString title() const;
    QString body() const;

    // The title and words of the slip for the margin's hovered citation; none while the
    // cited sentence is on screen (its line shows it) or when it cites the page itself.
    static std::optional<std::pair<QString, QString>> content(MarginModel& margin);
    // Below the citation when it fits above the overlay's foot, else above it.
    static QPointF place(const QRectF& at, double slipHeight, double window, double height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledLabel* title_;
    StyledLabel* body_;
};

} // namespace lumera
