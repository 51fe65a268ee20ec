#pragma once

#include "reader/ReaderClock.h"
#include "setup/welcome/HelloScript.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The scene of the welcome's demonstration: every value the three panes draw, the timed
// script of the shown pane and the tour across the panes until the reader takes over. It
// reads and writes nothing outside itself. Setting a value it already holds emits nothing.
class HelloDemo : public QObject {
    Q_OBJECT

public:
    enum class Pane { send, read, ask };
    enum class ReadMode { guide, speed };
    static constexpr Pane panes[] = {Pane::send, Pane::read, Pane::ask};

    struct Word {
        QString text;
        int line = 0;
    };

    // The scene's fixed texts and the counts taken from them once.
    static const QString& prompt();
    static int promptLength(); // in user-perceived characters
    static const QStringList& lines();
    static constexpr int askedLine = 1;
    static int askedWords();
    static const QString& answer();
    static int answerWords();
    static const std::vector<Word>& words();
    static QStringList wordsOf(const QString& text);
    static double dwell(Pane pane);
    static QString title(Pane pane);

    explicit HelloDemo(bool reduceMotion, std::shared_ptr<ReaderClock> clock = ReaderClock::system(),
                       QObject* parent = nullptr);

    std::optional<Pane> pane() const { return pane_; }
    bool isAuto() const { return auto_; }
    int selectedWords() const { return selectedWords_; }
    bool menuShown() const { return menuShown_; }
    bool keyDown() const { return keyDown_; }
    bool noteOpen() const { return noteOpen_; }
    int noteWords() const { return noteWords_; }
    bool cited() const { return cited_; }
    int line() const { return line_; }
    ReadMode mode() const { return mode_; }
    const QString& word() const { return word_; }
    int replays() const { return replays_; }
    int typed() const { return typed_; }
    bool sent() const { return sent_; }
    bool arrived() const { return arrived_; }
    bool reduceMotion() const { return reduceMotion_; }
    const std::shared_ptr<ReaderClock>& clock() const { return clock_; }
    bool guideRunning() const { return guideRunning_; }
    // Whether a script or the tour's next move is waiting on the clock.
    bool isTicking() const { return script_.isRunning() || advance_.isRunning(); }

    void show(Pane pane);
    void pick(Pane pane);
    // A key's text, lowercased; true when the demonstration used it.
    bool press(const QString& key);
    void stop();
    void takeOver();
    void replaySend();
    void replayAsk();
    void pauseGuide();
    void goToLine(int line);
    void choose(ReadMode mode);
    // The read pane's figure replayed by hand.
    void replayFigure();

signals:
    void changed();
    // A pane was shown from its start (by the tour or by hand).
    void shown(lumera::HelloDemo::Pane pane);

private:
    template <typename T>
    void set(T& field, const T& value);
    void reset();
    void playSend(int after);
    void playAsk(int after);
    void playRead();
    void playSpeed();

    std::shared_ptr<ReaderClock> clock_;
    HelloScript script_;
    HelloScript advance_;
    const bool reduceMotion_;

    std::optional<Pane> pane_;
    bool auto_;
    int selectedWords_ = 0;
    bool menuShown_ = false;
    bool keyDown_ = false;
    bool noteOpen_ = false;
    int noteWords_ = 0;
    bool cited_ = false;
    int line_ = 0;
    ReadMode mode_ = ReadMode::guide;
    QString word_;
    int replays_ = 0;
    int typed_ = 0;
    bool sent_ = false;
    bool arrived_ = false;
    bool guideRunning_ = true;
};

} // namespace lumera
