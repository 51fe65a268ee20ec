#pragma once

#include "style/AccessibleControl.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace lumera {

// The progress band over the speed-read controls: one segment per section, as wide as its
// share of the words, each filling as the reader passes through it; a single bar over the
// whole document when there is one section or too little room.
class SectionRibbon : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double height = 10;
    static constexpr double barHeight = 4;
    static constexpr double gap = 3;

    struct Bar {
        double x = 0;
        double width = 0;
        double fill = 0; // 0 to 1
        friend bool operator==(const Bar&, const Bar&) = default;
    };

    SectionRibbon(ReaderSession& session, QWidget* parent = nullptr);

    // The bars for a ribbon `width` wide at a position.
    static std::vector<Bar> bars(const ReadingPlan& plan, int position, double width);
    // "42%", with ", section 2 of 5" when the plan has sections to name.
    static QString progressValue(const ReadingPlan& plan, int position);

    QSize sizeHint() const override;
    QString spokenName() const override { return QStringLiteral("Progress"); }
    QString spokenValue() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Draws again only the bars whose fill moved by a visible amount.
    void follow();

    QPointer<ReaderSession> session_;
    std::vector<Bar> shown_;
};

} // namespace lumera
