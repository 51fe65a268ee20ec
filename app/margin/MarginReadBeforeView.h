#pragma once

#include "Library/Search/ReadBefore.h"
#include "Platform/Calendar.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <functional>

namespace lumera {

class Label12;
class MarginHoverBlend;
class StyledLabel;

// An earlier read beside the sentence it echoes: "You read this · 2 weeks ago", the other
// document's title and the passage's sentence. A click opens that document on the passage.
// The time is worked out afresh each time the view is drawn.
class MarginReadBeforeView : public Pressable {
    Q_OBJECT
public:
    static constexpr int titleLines = 2;
    static constexpr int quoteLines = 4;
    static constexpr double titleGap = 4;
    static constexpr double quoteGap = 2;

    static TextStyle titleStyle(); // serif 15 on 20
    static TextStyle quoteStyle(); // serif 15 on 22
    // "You read this · yesterday"
    static QString label(const QString& ago);

    MarginReadBeforeView(ReadBefore hit, std::function<Date()> now, std::function<void()> open,
                        QWidget* parent = nullptr, Calendar calendar = Calendar::current());

    // The time since the read, as shown now.
    QString ago() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshTime();

    ReadBefore hit;
    std::function<Date()> now;
    Calendar calendar;
    Label12* kicker;
    StyledLabel* title;
    StyledLabel* quote;
    MarginHoverBlend* hover;
};

} // namespace lumera
