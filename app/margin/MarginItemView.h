#pragma once

#include "margin/MarginFocus.h"

#include <QWidget>

namespace lumera {

class MarginModel;

// One item placed in the margin column beside its words (a why note, an earlier read, the
// offer to draw the section's shape), around the view of its kind. It steps back while
// other margin work holds the reader's attention: gone and untouchable under the open ask
// box, dimmed while a note or its figure stage is open. When it first shows it settles into
// place, 0.06 s after the item before it; a why note that opens straight into its editor,
// and every item under reduced motion, stands at once.
class MarginItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr double dimmed = 0.46;
    // The first item settles after two steps of the stagger.
    static constexpr int settleOffset = 2;

    // The opacity for the margin's focus.
    static double opacity(const MarginFocus& focus);

    // Takes `content`; `index` is the item's place in the margin's list.
    MarginItemView(QWidget* content, MarginModel& margin, int index, bool atOnce,
                  QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    double shownOpacity() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(bool animated);

    QWidget* content_;
    MarginModel& margin;
    double target = 1;
};

} // namespace lumera
