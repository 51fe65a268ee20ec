#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <optional>

class QVariantAnimation;

namespace lumera {

class MarginAction;

// Takes a widget out of its parent now and deletes it later, so that a widget whose own
// click led here is not deleted under its feet.
void retire(QWidget* widget);

// The messages of an open note: it grows with them up to a limit and scrolls past it, fading
// its bottom edge and offering "More" while more lies below, and brings the reader's last
// line to the top whenever the exchange moves on (a new line, or a reply under it), once
// after 0.06 s and again after 0.42 s, when the rows that came with it are laid out.
class NoteScroll : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int padding = 32;     // under the last row while it overflows
    static constexpr int fade = 32;        // the faded band at the bottom
    static constexpr int endSlack = 16;    // this near the end counts as at the end
    static constexpr int firstBring = 60;  // ms
    static constexpr int secondBring = 420; // ms after the request

    // `limit`: the most height it takes; below 0 counts as 0, none for no limit.
    explicit NoteScroll(std::optional<double> limit, QWidget* parent = nullptr);

    // The rows, each a widget with a `messageId` property; replaces the rows before and
    // keeps the scroll where it stands.
    void setContent(QWidget* content);
    QWidget* content() const { return rows; }
    void setLimit(std::optional<double> limit);
    // The reader's last line and the reply count; a change of either (never the first
    // values) brings the last line to the top.
    void follow(std::optional<QUuid> lastLine, int replies);

    bool overflows() const;
    bool atEnd() const;
    bool showsMore() const;
    MarginAction* moreButton() const { return more; }
    // Scrolls to the end inside the margin curve, as "More" does.
    void scrollToEnd();
    // The row of a message, or nullptr.
    QWidget* row(const QUuid& id) const;
    // Scrolls the content by whole lines of the keyboard; true when it moved.
    bool scrollBy(int delta);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Fade;
    double rawHeight(int width) const;
    double limitValue() const;
    void relayout();
    void refreshEnd();
    void bring(int generation, int pass);

    std::optional<double> limit;
    QWidget* holder;
    QWidget* rows = nullptr;
    Fade* fadeBand;
    MarginAction* more;
    std::optional<QUuid> lastLine;
    int replies = -1;
    bool followed = false;
    std::optional<QUuid> bringing;
    int generation = 0;
    QPointer<QVariantAnimation> moving;
};

} // namespace lumera
