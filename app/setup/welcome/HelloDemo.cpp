/*
 * Scripts the welcome's three panes as state for them to draw. show() resets the scene and starts
 * the pane's script, whose callback changes some fields through set() and returns the delay to its
 * next step, or nullopt at the end. A second timer moves on to the next pane until a pick, replay
 * or pause calls takeOver(). With reduced motion, send and ask skip their scripts and jump to the
 * final state. A running script is cancelled before its fields are reset, so a late step can't
 * write into the new scene.
 */
#include "setup/welcome/HelloDemo.h"

#include <QTextBoundaryFinder>

namespace lumera {

namespace {

constexpr int sendDelay = 500;
constexpr int askDelay = 700;
constexpr int replayDelay = 60;
constexpr int typeStep = 38;
constexpr int sendPause = 700;
constexpr int arrivePause = 900;
constexpr int selectionSpan = 700;
constexpr int menuPause = 240;
constexpr int keyPause = 900;
constexpr int keyPress = 120;
constexpr int notePause = 520;
constexpr int noteStep = 120;
constexpr int guideStep = 4200;
constexpr int speedLast = 1200;
constexpr int speedStop = 620;
constexpr int speedWord = 300;

// Counting graphemes rather than QChars keeps a combined character as one typed step.
// toNextBoundary() returns -1 at the end, and at once for empty text, which gives 0.
int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

const QString& HelloDemo::prompt() {
    static const QString text = QStringLiteral("Explain what happens when I press Return, in Lumera");
    return text;
}

int HelloDemo::promptLength() {
    static const int count = graphemes(prompt());
    return count;
}

const QStringList& HelloDemo::lines() {
    static const QStringList text{
        QStringLiteral("Your computer asks a resolver one thing: what number is this name?"),
        QStringLiteral("Three packets open the line to that number: SYN, SYN-ACK, ACK."),
        QStringLiteral("Keys are agreed, so nobody between you can read the rest."),
        QStringLiteral("One GET goes out. The page comes back."),
    };
    return text;
}

QStringList HelloDemo::wordsOf(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int HelloDemo::askedWords() {
    static const int count = int(wordsOf(lines()[askedLine]).size());
    return count;
}

const QString& HelloDemo::answer() {
    static const QString text =
        QStringLiteral("A handshake: each side shows it can hear the other before any data moves.");
    return text;
}

int HelloDemo::answerWords() {
    static const int count = int(wordsOf(answer()).size());
    return count;
}

const std::vector<HelloDemo::Word>& HelloDemo::words() {
    static const std::vector<Word> all = [] {
        std::vector<Word> out;
        for (int line = 0; line < lines().size(); ++line)
            for (const QString& word : wordsOf(lines()[line]))
                out.push_back({word, line});
        return out;
    }();
    return all;
}

// Seconds a pane stays before the next one, enough for its script: read moves its guide at 4.2,
// 8.4, 12.6 and 16.8 s, the last time back to the first line, and gives way at 17.2.
double HelloDemo::dwell(Pane pane) {
    switch (pane) {
    case Pane::send: return 7.4;
    case Pane::read: return 17.2;
    case Pane::ask: return 7.6;
    }
    return 0;
}

QString HelloDemo::title(Pane pane) {
    switch (pane) {
    case Pane::send: return QStringLiteral("Send");
    case Pane::read: return QStringLiteral("Read");
    case Pane::ask: return QStringLiteral("Ask");
    }
    return {};
}

HelloDemo::HelloDemo(bool reduceMotion, std::shared_ptr<ReaderClock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), script_(*clock_), advance_(*clock_),
      reduceMotion_(reduceMotion), auto_(!reduceMotion) {}

// Listeners hear each real change by itself, so a reset can bring several signals and show them
// states in between. Setting an equal value stays silent.
template <typename T>
void HelloDemo::set(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void HelloDemo::reset() {
    set(selectedWords_, 0);
    set(menuShown_, false);
    set(keyDown_, false);
    set(noteOpen_, false);
    set(noteWords_, 0);
    set(cited_, false);
    set(line_, 0);
    set(mode_, ReadMode::guide);
    set(word_, QString());
    set(replays_, 0);
    set(guideRunning_, reduceMotion_ ? false : auto_);
    set(typed_, 0);
    set(sent_, false);
    set(arrived_, false);
}

void HelloDemo::show(Pane pane) {
    script_.cancel();
    reset();
    set(pane_, std::optional<Pane>(pane));
    switch (pane) {
    case Pane::send: playSend(sendDelay); break;
    case Pane::read: playRead(); break;
    case Pane::ask: playAsk(askDelay); break;
    }
    advance_.cancel();
    if (auto_) {
        // The lookup works only while panes holds the values in enum order; the % 3 leads from the
        // last back to the first.
        const Pane next = panes[(int(pane) + 1) % 3];
        advance_.start(int(dwell(pane) * 1000 + 0.5), [this, next]() -> std::optional<int> {
            show(next);
            return std::nullopt;
        });
    }
    emit shown(pane);
}

void HelloDemo::pick(Pane pane) {
    // Taking over first means show() finds auto_ false: it starts no advance timer, and reset()
    // leaves the read guide standing still. Picking the pane already shown lets its script run on.
    takeOver();
    if (pane_ != pane)
        show(pane);
}

// Returns whether the key was used. Letters match in lower case only, and before the first show()
// no key is taken.
bool HelloDemo::press(const QString& key) {
    if (!pane_)
        return false;
    bool isNumber = false;
    const int n = key.toInt(&isNumber);
    if (isNumber && n >= 1 && n <= 3) {
        pick(panes[n - 1]);
        return true;
    }
    const bool space = key == QLatin1String(" ");
    switch (*pane_) {
    case Pane::send:
        if (space) {
            replaySend();
            return true;
        }
        return false;
    case Pane::read:
        if (space) {
            pauseGuide();
            if (mode_ == ReadMode::guide)
                goToLine(line_ + 1);
            return true;
        }
        if (key == QLatin1String("g") || key == QLatin1String("r")) {
            choose(key == QLatin1String("g") ? ReadMode::guide : ReadMode::speed);
            return true;
        }
        return false;
    case Pane::ask:
        if (key == QLatin1String("e")) {
            replayAsk();
            return true;
        }
        return false;
    }
    return false;
}

void HelloDemo::stop() {
    script_.cancel();
    advance_.cancel();
}

// auto_ starts true only without reduced motion, and nothing here turns it on again, so from now
// on the panes change only when asked to.
void HelloDemo::takeOver() {
    set(auto_, false);
    advance_.cancel();
}

void HelloDemo::replaySend() {
    takeOver();
    script_.cancel();
    set(typed_, 0);
    set(sent_, false);
    set(arrived_, false);
    playSend(replayDelay);
}

void HelloDemo::replayAsk() {
    takeOver();
    script_.cancel();
    set(selectedWords_, 0);
    set(menuShown_, false);
    set(keyDown_, false);
    set(noteOpen_, false);
    set(noteWords_, 0);
    set(cited_, false);
    playAsk(replayDelay);
}

void HelloDemo::replayFigure() {
    takeOver();
    set(replays_, replays_ + 1);
}

void HelloDemo::pauseGuide() {
    set(guideRunning_, false);
    script_.cancel();
    takeOver();
}

// Wraps both ways: 4 gives 0, and -1 gives (-1 + 4) % 4 = 3, where a single % would stay negative.
void HelloDemo::goToLine(int line) {
    set(line_, ((line % 4) + 4) % 4);
}

void HelloDemo::choose(ReadMode mode) {
    // Pausing cancels the running script, so going back to the guide shows it standing still.
    pauseGuide();
    set(mode_, mode);
    if (mode == ReadMode::guide)
        set(word_, QString());
    else if (reduceMotion_)
        set(word_, words().front().text);
    else
        playSpeed();
}

void HelloDemo::playSend(int after) {
    const int n = promptLength();
    if (reduceMotion_) {
        set(typed_, n);
        set(sent_, true);
        set(arrived_, true);
        return;
    }
    // With the prompt's 51 graphemes, the first lands at 500 ms and the last at 500 + 50 * 38 =
    // 2400. The prompt is sent at 3138 and the arrival comes at 4038, well within the pane's 7.4
    // s.
    script_.start(after, [this, n]() -> std::optional<int> {
        if (typed_ < n) {
            set(typed_, typed_ + 1);
            return typed_ < n ? typeStep : typeStep + sendPause;
        }
        if (!sent_) {
            set(sent_, true);
            return arrivePause;
        }
        set(arrived_, true);
        return std::nullopt;
    });
}

void HelloDemo::playAsk(int after) {
    const int words = askedWords();
    const int notes = answerWords();
    if (reduceMotion_) {
        set(selectedWords_, words);
        set(noteOpen_, true);
        set(noteWords_, notes);
        set(cited_, true);
        return;
    }
    // This is whole-number division: 11 words would give a step of 63 ms. The asked line must have
    // at least one word, or this divides by zero.
    const int select = selectionSpan / words;
    // Each call takes the first branch whose work is undone, so the fields themselves are the
    // script's position: selection, menu, key, note, words, mark. The menu and key tests include
    // noteOpen_ because both flags drop as the note opens, and the script would otherwise start
    // them over.
    script_.start(after, [this, words, notes, select]() -> std::optional<int> {
        if (selectedWords_ < words) {
            set(selectedWords_, selectedWords_ + 1);
            return selectedWords_ < words ? select : select + menuPause;
        }
        if (!noteOpen_ && !menuShown_) {
            set(menuShown_, true);
            return keyPause;
        }
        if (!noteOpen_ && !keyDown_) {
            set(keyDown_, true);
            return keyPress;
        }
        if (!noteOpen_) {
            set(keyDown_, false);
            set(menuShown_, false);
            set(noteOpen_, true);
            return notePause;
        }
        if (noteWords_ < notes) {
            set(noteWords_, noteWords_ + 1);
            return noteStep;
        }
        set(cited_, true);
        return std::nullopt;
    });
}

void HelloDemo::playRead() {
    if (!guideRunning_)
        return;
    script_.start(guideStep, [this]() -> std::optional<int> {
        set(line_, (line_ + 1) % 4);
        return guideStep;
    });
}

void HelloDemo::playSpeed() {
    auto next = std::make_shared<int>(0);
    script_.start(0, [this, next]() -> std::optional<int> {
        const auto& all = words();
        const Word& shown = all[std::size_t(*next)];
        set(word_, shown.text);
        set(line_, shown.line);
        *next = (*next + 1) % int(all.size());
        // Zero after the increment means the last word was just shown, so it gets the longer hold
        // before the round starts over.
        if (*next == 0)
            return speedLast;
        return shown.text.endsWith(QLatin1Char('.')) || shown.text.endsWith(QLatin1Char(':')) ? speedStop
                                                                                                : speedWord;
    });
}

} // namespace lumera
