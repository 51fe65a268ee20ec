#pragma once

#include <QStringList>
#include <QWidget>

namespace lumera {

// A code block: a rounded inset well with one line of fixed height per source line, each
// cut at its end when too long. Reads as one element, the lines joined.
class PageCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr double padTop = 10;
    static constexpr double padSide = 12;
    static constexpr double radius = 8;

    PageCodeView(QStringList lines, double size, double line, QWidget* parent = nullptr);
    const QStringList& lines() const { return shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList shown;
    double size;
    double line;
};

} // namespace lumera
