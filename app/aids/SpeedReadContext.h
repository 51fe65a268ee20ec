#pragma once

#include "Model/TextRange.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace lumera {

// The sentence around the current word, under the stage's words while speed reading is
// paused, the word marked in it. It keeps its room while hidden, so the words never move.
class PausedContext : public QWidget {
    Q_OBJECT
public:
    // Characters of a sentence before the word beyond which its start is cut, and how far
    // before the word the cut may fall at most.
    static constexpr int longLead = 111;
    static constexpr int keptLead = 51;
    static constexpr double sidePadding = 32;
    static constexpr double drop = 6;

    struct Text {
        QString text;
        std::optional<TextRange> word; // inside `text`
        friend bool operator==(const Text&, const Text&) = default;
    };

    PausedContext(ReaderSession& session, QWidget* parent = nullptr);

    // The context of the token at a position; empty for a card or a place outside the plan.
    static Text context(const ReadingPlan& plan, int position);
    // Shown while reading and paused.
    static bool shows(const ReaderSession& session);

    bool isShowing() const { return showing_; }
    const Text& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void fade(bool show);

    QPointer<ReaderSession> session_;
    Text text_;
    bool showing_ = false;
    double shown_ = 0; // 0 hidden, 1 shown
    QPointer<QVariantAnimation> fading_;
};

} // namespace lumera
