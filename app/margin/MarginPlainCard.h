#pragma once

#include "margin/MarginCard.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace lumera {

class MarginModel;

// The plainest note card: Claude's mark and the thread's messages as plain text, the
// reader's words quiet, Claude's in ink, with what the thread is working on or why it is
// held. Follows the ledger; a click opens or closes the note.
class MarginPlainCard : public QWidget, public MarginCard {
    Q_OBJECT
public:
    MarginPlainCard(const QUuid& thread, MarginModel& margin, QWidget* parent = nullptr);

    QRectF markFrame() const override { return headMark(); }
    // The texts the card shows, in order.
    QStringList texts() const { return shownTexts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void rebuild();

    QUuid thread_;
    QPointer<MarginModel> margin_;
    QVBoxLayout* column_;
    QStringList shownTexts;
};

// A margin line: its sentence and a quiet button for each of its answers.
class MarginPlainLine : public QWidget {
    Q_OBJECT
public:
    MarginPlainLine(const MarginLine& line, std::function<void(MarginLine::Answer)> answered,
                    QWidget* parent = nullptr);
};

} // namespace lumera
