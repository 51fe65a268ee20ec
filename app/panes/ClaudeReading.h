#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <random>

class QTimer;

namespace lumera {

class ClaudeMark;

// While Claude writes a document's summary: three ruled lines and Claude's mark hopping
// along them word by word, line after line.
class ClaudeReading : public QWidget {
    Q_OBJECT
public:
    static constexpr double lineWidths[3] = {1.0, 1.0, 0.62};
    static constexpr double area = 76;

    // `random` gives whole numbers in a closed range; tests pass their own.
    using Random = std::function<int(int lowest, int highest)>;
    explicit ClaudeReading(QWidget* parent = nullptr, Random random = {});

    int line() const { return line_; }
    double x() const { return x_; }
    // One hop of the loop: along the line, or to the start of the next one at its end.
    // Answers the milliseconds to wait before the next hop.
    int hop();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restart();
    void placeMark();
    double lineTop(int line) const { return 30.0 * line; }

    Random random_;
    QWidget* label_;
    ClaudeMark* mark_;
    QTimer* loop_;
    QPointer<QVariantAnimation> moving_;
    int line_ = 0;
    double x_ = 0;
    double shownX_ = 0;
};

} // namespace lumera
