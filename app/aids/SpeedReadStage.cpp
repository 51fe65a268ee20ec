/*
 * Runs the stage: it turns the session's position, plan, phase and playing state into words or a
 * card, a tag, and what a screen reader hears. Nearly every change ends in one refresh, which
 * settles card or words first, then speech, the hold on other animation, the tag and the layout of
 * the next frame. The one shortcut is the coming frame of the playing loop, whose words are set
 * ahead of the position. Clicks and the accessible press share one action, which goes back to the
 * session, and the stage changes when the session reports it.
 */
#include "aids/SpeedReadStage.h"

#include "Reading/SpokenSentence.h"
#include "aids/SpeedReadCard.h"
#include "aids/SpeedReadContext.h"
#include "aids/SpeedReadWordView.h"
#include "style/Announcer.h"
#include "style/Appearance.h"
#include "style/DisplayAccessibility.h"
#include "style/TextStyle.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace lumera {

namespace {

const QString stageHint = QStringLiteral("Space plays or pauses. Left and Right Arrows move by sentence.");
const QString cardHint = QStringLiteral("Space or Return continues");

TextStyle ordinalStyle() {
    TextStyle style = TextStyle::small();
    style.weight = Faces::Weight::semibold;
    style.axisWeight.reset();
    return style;
}

// Null when the token's block index lies outside the document; callers then show no card and no
// tag.
const Block* blockOf(const ReaderSession& session, const ReadingPlan::Token& token) {
    const auto& blocks = session.plan().document.blocks;
    if (token.block < 0 || token.block >= int(blocks.size()))
        return nullptr;
    return &blocks[std::size_t(token.block)];
}

} // namespace

SpeedReadStage::SpeedReadStage(ReaderSession& session, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Button), session_(&session),
      wordFont_(session.settings().wordFont()) {
    setObjectName(QStringLiteral("SpeedReadStage"));
    // The words, card and context inside are drawing: the stage is heard as one element.
    setAccessibleLeaf(true);
    setAccessiblePress([this] { activate(); });
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    words_ = new WordView(this);
    context_ = new PausedContext(session, this);
    // The state is taken over before the first refresh, so that opening the stage is not announced
    // as a new sentence or a change of play.
    playing_ = session.speedReading().playing();
    sentence_ = SpokenSentence::at(session.plan(), session.position());
    connect(&session, &ReaderSession::changed, this, &SpeedReadStage::follow);
    connect(&session.speedReading(), &SpeedReading::frameComing, this, &SpeedReadStage::drawComing);
    connect(&session.speedReading(), &SpeedReading::changed, this, [this](SpeedReading::Field field) {
        if (field == SpeedReading::Field::inlineFrame || field == SpeedReading::Field::playing)
            refresh();
    });
    connect(&AppearanceState::shared(), &AppearanceState::contrastChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

bool SpeedReadStage::showsCard(const ReaderSession& session) {
    const ReadingPlan::Token* token = session.currentToken();
    return !session.speedReading().inlineFrame() && token &&
           (session.phase() == ReaderSession::Phase::card || token->kind == ReadingPlan::Token::Kind::card);
}

FrameText SpeedReadStage::frameText(ReaderSession& session) {
    if (const auto& step = session.speedReading().inlineFrame()) {
        // A step in any style but the frame one is centred whole; the builder then ignores the
        // head, so 0 merely fills the place.
        const bool plain = step->style != InlineFrame::Style::frame;
        return FrameText(step->words, plain ? 0 : step->head, step->marks, plain);
    }
    if (const ReadingFrame* frame = session.speedReading().frameAtPosition())
        return FrameText(*frame, session.plan());
    if (const ReadingPlan::Token* token = session.currentToken())
        return FrameText({session.plan().text(*token).toString()}, 0, {session.plan().marks(*token)}, false);
    return {};
}

std::optional<SpeedReadStage::Tag> SpeedReadStage::tag(const ReaderSession& session) {
    const ReadingPlan::Token* token = session.currentToken();
    if (!token)
        return std::nullopt;
    const Block* block = blockOf(session, *token);
    if (!block)
        return std::nullopt;
    return tag(session.speedReading().stagePin(), *block);
}

std::optional<SpeedReadStage::Tag> SpeedReadStage::tag(const QString& pin, const Block& block) {
    if (!pin.isEmpty())
        return Tag{pin, true};
    using Case = Block::Kind::Case;
    switch (block.kind.which) {
    case Case::heading: return Tag{QStringLiteral("Heading"), true};
    case Case::quote: return Tag{QStringLiteral("Quote"), true};
    case Case::listItem:
        // An item with a number shows it, such as "3.", and one without shows a bullet. Neither is
        // set in capitals, which makes the painting pick the ordinal style.
        if (block.kind.ordinal)
            return Tag{QString::number(*block.kind.ordinal) + QLatin1Char('.'), false};
        return Tag{QStringLiteral("\u2022"), false};
    default: return std::nullopt;
    }
}

QRectF SpeedReadStage::wordArea(QSizeF size) {
    // Padding, words, spacing and context make 148 together. A stage 300 high leaves 76 above that
    // stack and the words start at 84; one lower than 148 keeps them at 8 and lets the bottom run
    // over. The context's room is counted even while it is hidden, so pausing moves nothing.
    const double stack = topPadding + wordHeight + spacing + contextHeight;
    const double top = std::max(0.0, (size.height() - stack) / 2) + topPadding;
    return QRectF(0, top, size.width(), wordHeight);
}

void SpeedReadStage::follow(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    switch (field) {
    case Field::position:
    case Field::plan:
    case Field::phase:
        refresh();
        break;
    default: break;
    }
}

void SpeedReadStage::refresh() {
    if (!session_)
        return;
    // The word face may have changed in the settings since the last frame.
    wordFont_ = session_->settings().wordFont();
    const bool hadCard = card_ != nullptr;
    // The card comes first: whether the words are set, whether the sentence is announced and
    // whether the ticks are drawn all depend on it.
    followCard();
    // Without a current token an empty frame clears the words, so the last ones do not linger.
    if (!card_)
        words_->setFrame(session_->currentToken() ? frameText(*session_) : FrameText(), wordFont_);
    speak(SpokenSentence::at(session_->plan(), session_->position()), session_->speedReading().playing());
    followHold();
    // The ticks stay put from frame to frame: only a new tag or the card coming or going
    // draws the stage again.
    auto shown = tag(*session_);
    if (shown != tag_ || hadCard != (card_ != nullptr)) {
        tag_ = std::move(shown);
        update();
    }
    // Last, since it uses the word font read above and should not hold up the frame that is due
    // now.
    prepareNext();
}

// The loop's next frame is drawn before the position moves to it; the rest of the stage
// follows the position as the window's other views do. A card or an in-page step is left
// to that.
void SpeedReadStage::drawComing(int token) {
    if (!session_ || card_ || session_->speedReading().inlineFrame() || session_->phase() != ReaderSession::Phase::reading)
        return;
    const auto& tokens = session_->plan().tokens;
    // The token comes with a signal, so it is checked against the plan before it is used as an
    // index.
    if (token < 0 || token >= int(tokens.size()) || tokens[std::size_t(token)].kind == ReadingPlan::Token::Kind::card)
        return;
    const ReadingFrame* frame = session_->speedReading().frameAt(token);
    // A pinned label waits for the refresh, which sets the words and the tag together.
    if (!frame || session_->plan().isPinnedLabel(*frame))
        return;
    wordFont_ = session_->settings().wordFont();
    words_->setFrame(FrameText(*frame, session_->plan()), wordFont_);
}

// While the words play, the next frame is laid out as soon as this one is on the screen.
void SpeedReadStage::prepareNext() {
    // Paused, on a card or in an in-page step, there is no next frame to lay out ahead.
    if (card_ || !session_->speedReading().playing() || session_->speedReading().inlineFrame())
        return;
    if (const ReadingFrame* next = session_->speedReading().frameAfterPosition())
        words_->prepare(FrameText(*next, session_->plan()), wordFont_);
}

void SpeedReadStage::followCard() {
    // Empty means words; otherwise this is the block whose card should show.
    std::optional<int> block;
    if (showsCard(*session_))
        block = session_->currentToken()->block;
    // Moving between tokens of one block keeps its card instead of building it again. A block that
    // is wanted but has no card view falls through and is tried once more.
    if (block == cardBlock_ && (card_ || !block))
        return;
    cardBlock_ = block;
    // Deleting the widget also clears the guarded pointer, so everything below and after sees no
    // card unless a new one is made. With no card before, this does nothing.
    delete card_;
    const Block* shown = block ? blockOf(*session_, *session_->currentToken()) : nullptr;
    if (shown) {
        card_ = new CardView(*shown, true, this);
        // Clicks pass through the card to the stage, whose release handler continues the reading.
        card_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A card can appear long after the last resize, so it gets its size here as well as in
        // place().
        card_->setGeometry(rect());
        card_->show();
    }
    words_->setVisible(!card_);
    context_->setVisible(!card_);
}

void SpeedReadStage::place() {
    const QRectF area = wordArea(size());
    // The words lie 14 inside the area at top and bottom, 64 of its 92, which leaves the two
    // strips where the ticks and the tag are drawn.
    words_->setGeometry(area.adjusted(0, wordPadding, 0, -wordPadding).toRect());
    context_->setGeometry(QRectF(0, area.bottom() + spacing, width(), contextHeight).toRect());
    if (card_)
        card_->setGeometry(rect());
}

void SpeedReadStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SpeedReadStage::paintEvent(QPaintEvent*) {
    // A card covers the whole stage, so neither ticks nor tag are drawn with it.
    if (!session_ || card_)
        return;
    QPainter painter(this);
    const QRectF area = wordArea(size());
    const double pivot = area.width() * pivotShare;
    const QColor tick = DisplayAccessibility().strongRule();
    // The tick straddles the pivot line: on a stage 1000 wide the line is at 400 and the tick
    // covers 399 to 401.
    painter.fillRect(QRectF(pivot - tickWidth / 2, area.top(), tickWidth, tickHeight), tick);
    painter.fillRect(QRectF(pivot - tickWidth / 2, area.bottom() - tickHeight, tickWidth, tickHeight), tick);
    const auto& shown = tag_;
    if (!shown)
        return;
    // At its natural width, never wrapped: a narrow stage lets it run past the edge.
    const TextStyle style = shown->capitals ? TextStyle::caps() : ordinalStyle();
    const double width = style.width(shown->text) + 2;
    const QRectF band(pivot + tagGap, area.top(), width, tickHeight);
    painter.setRenderHint(QPainter::TextAntialiasing);
    style.draw(painter, band, shown->text, Palette::color(Palette::muted), Qt::AlignLeft | Qt::AlignVCenter,
               Qt::ElideNone);
}

void SpeedReadStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hold depends on being visible as well as on playing, so showing and hiding must both
    // check it again.
    followHold();
}

void SpeedReadStage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followHold();
}

void SpeedReadStage::followHold() {
    // Asked now and again when the timer fires, since play may have resumed in between. Taking the
    // hold is immediate and only letting go is delayed.
    const auto wanted = [this] { return session_ && session_->speedReading().playing() && isVisible(); };
    if (wanted())
        return steady_.set(true);
    // Let go on the next turn: a section's end stops and plays on in one go, and the
    // clockwork must not wake in between.
    if (steady_.holding())
        QTimer::singleShot(0, this, [this, wanted] {
            if (!wanted())
                steady_.set(false);
        });
}

void SpeedReadStage::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of the button outside the stage does not count as a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    activate();
}

void SpeedReadStage::activate() {
    if (!session_)
        return;
    // The card is asked about first, because on a card the action continues the reading whatever
    // the playing state is.
    if (card_)
        session_->continueReading();
    else if (session_->speedReading().playing())
        session_->speedReading().pause();
    else
        session_->speedReading().play();
}

// A screen reader hears the sentence as the stage reaches it, and play and pause, only while
// its cursor is on the stage: here, while the stage's window is the active one.
bool SpeedReadStage::heard() const { return isVisible() && window() && window()->isActiveWindow(); }

void SpeedReadStage::speak(const QString& sentence, bool playing) {
    const bool sentenceChanged = sentence != sentence_;
    const bool playingChanged = playing != playing_;
    // Both are stored before any return, so a change made while the stage is not heard is not
    // announced late when its window becomes active.
    sentence_ = sentence;
    playing_ = playing;
    if (!sentenceChanged && !playingChanged)
        return;
    QAccessibleValueChangeEvent changed(this, sentence);
    // This goes out to assistive tools even when the window is not active; only the announcements
    // below wait for that.
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&changed);
    if (!heard())
        return;
    // On a card the sentence is not announced: its text is the stage's name instead.
    if (sentenceChanged && !card_)
        announce(sentence);
    if (playingChanged)
        announce(playing ? QStringLiteral("Playing") : QStringLiteral("Paused"));
}

QString SpeedReadStage::spokenName() const {
    // A card is named by its content. If its token or block cannot be found, the name falls back
    // to the playing state.
    if (session_ && card_)
        if (const ReadingPlan::Token* token = session_->currentToken())
            if (const Block* block = blockOf(*session_, *token))
                return SpokenSentence::card(*block);
    return session_ && session_->speedReading().playing() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString SpeedReadStage::spokenValue() const {
    if (!session_ || card_)
        return {};
    // Read from the session at the time of asking, not from the sentence kept for comparing.
    return SpokenSentence::at(session_->plan(), session_->position());
}

QString SpeedReadStage::spokenHint() const { return card_ ? cardHint : stageHint; }

} // namespace lumera
