#pragma once

#include "aids/SpeedReadCard.h"
#include "aids/SpeedReadFrameText.h"
#include "style/AccessibleControl.h"
#include "reader/ReaderSession.h"
#include "style/SteadyFrames.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace lumera {

class PausedContext;
class WordView;

// The stage of the speed-read screen: one frame of a few words with its pivot letter
// on an unseen line at 40 % of the width, between two small ticks, with the block's tag
// beside the upper tick and, while paused, the sentence under the words; a block read as
// one card instead of words. It only draws what the session holds: every frame replaces the
// last at once, and a click plays or pauses (continues, on a card).
class SpeedReadStage : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double wordHeight = 92;
    static constexpr double contextHeight = 40;
    static constexpr double spacing = 8;
    static constexpr double topPadding = 8;
    static constexpr double tickWidth = 2;
    static constexpr double tickHeight = 14;
    static constexpr double tagGap = 10;
    static constexpr double wordPadding = 14;
    static constexpr double pivotShare = 0.4;

    // The label beside the upper tick: small capitals for a pin or a block kind, or a list
    // item's number or bullet.
    struct Tag {
        QString text;
        bool capitals = true;
        friend bool operator==(const Tag&, const Tag&) = default;
    };

    explicit SpeedReadStage(ReaderSession& session, QWidget* parent = nullptr);

    // The card instead of words: no in-page step, a current token, and the card phase or a
    // card token.
    static bool showsCard(const ReaderSession& session);
    // The frame on the stage: the in-page step, else the frame at the position, else the
    // current token alone.
    static FrameText frameText(ReaderSession& session);
    static std::optional<Tag> tag(const ReaderSession& session);
    // A non-empty pin wins; else a heading, a quote or a list item names itself.
    static std::optional<Tag> tag(const QString& pin, const Block& block);
    // The word area's rectangle in a stage of this size.
    static QRectF wordArea(QSizeF size);

    CardView* card() const { return card_; }
    WordView* words() const { return words_; }
    PausedContext* context() const { return context_; }
    WordFont wordFont() const { return wordFont_; }

    // What a screen reader hears.
    QString spokenName() const override;
    QString spokenValue() const override;
    QString spokenHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow(ReaderSession::Field field);
    void refresh();
    void prepareNext();
    void drawComing(int token);
    void place();
    void followCard();
    void activate();
    void speak(const QString& sentence, bool playing);
    // The window's other clockwork holds still while words play here.
    void followHold();
    bool heard() const;

    QPointer<ReaderSession> session_;
    WordFont wordFont_ = WordFont::sans;
    WordView* words_ = nullptr;
    PausedContext* context_ = nullptr;
    QPointer<CardView> card_;
    std::optional<int> cardBlock_;
    // The tag drawn beside the tick; the stage itself draws again only when it changes.
    std::optional<Tag> tag_;
    QString sentence_;
    bool playing_ = false;
    SteadyFramesHold steady_;
};

} // namespace lumera
