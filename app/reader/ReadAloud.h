#pragma once

#include "Model/TextRange.h"
#include "Reading/ReadingPlan.h"
#include "Speech/SpeechEngine.h"
#include "reader/SpeechUnit.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// What Read aloud reads and moves of the open document. The session answers it.
class ReadAloudHost {
public:
    virtual ~ReadAloudHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    virtual int position() const = 0;
    // The voice reads only the page, never another screen.
    virtual bool onPage() const = 0;
    // The tokens the page shows now; none before it is laid out.
    virtual std::optional<TokenRange> shownTokens() const = 0;
    // Scrolls the laid-out page to show the token; nothing before the layout.
    virtual void showToken(int token) = 0;
    virtual void finishSection(const ReadingPlan::Section& section) = 0;
    // The guide gives way to the voice.
    virtual void stopGuide() = 0;
};

// Read aloud: the voice speaks the section from the sentence at the position, the page
// follows the spoken word, and a finished section hands on to the next one. The voice is
// made when first needed. Every observed field announces a change through `changed`.
class ReadAloud : public QObject {
    Q_OBJECT
public:
    enum class Field { readingAloud, spoken };
    Q_ENUM(Field)
    using MakeVoice = std::function<std::unique_ptr<SpeechEngine>()>;

    ReadAloud(ReadAloudHost& host, MakeVoice makeVoice, QObject* parent = nullptr);
    ~ReadAloud() override;

    bool readingAloud() const { return readingAloud_; }
    void setReadingAloud(bool on);
    const std::optional<SpokenWord>& spoken() const { return spoken_; }
    void toggle();
    // Starts speaking the section from the sentence at the position. A section with nothing to
    // say finishes at once and moves on, which asks to speak again: that ask is taken in turn
    // here, so a long run of such sections never deepens the stack.
    void speakFromPosition();
    // Stops the voice; leaves Read aloud on.
    void stop();
    // One unit per sentence met in the tokens [from, to), in order of first appearance.
    std::vector<SpeechUnit> speechUnits(int from, int to) const;
    // The first word of the unit's sentence that covers or follows the spoken range.
    std::optional<int> token(const QString& spokenKey, TextRange range) const;
    // The plan's sentence a spoken unit's key names; none for a key of no sentence here.
    std::optional<int> sentenceOfKey(const QString& spokenKey) const;
    // The first token of the spoken sentence while it is on the page; speaking restarts
    // from the position when the reader scrolled it away.
    std::optional<int> spokenTokenOnPage();

    SpeechEngine& system();
    // Speaks with `voice` from now on, in place of the system voice.
    void useVoice(std::unique_ptr<SpeechEngine> voice);
    // The engine now speaking; none when stopped.
    SpeechEngine* engine() const { return engine_; }

signals:
    void changed(lumera::ReadAloud::Field field);

private:
    void setSpoken(std::optional<SpokenWord> word);
    void speakSectionFromPosition();
    void speak(const std::vector<QString>& texts);
    void stopVoice();
    void heardWord(int index, TextRange range);
    void heardFinish();

    ReadAloudHost& host_;
    MakeVoice makeVoice_;
    std::unique_ptr<SpeechEngine> system_;
    SpeechEngine* engine_ = nullptr;
    // The units the voice now speaks, for its word reports.
    std::shared_ptr<const std::vector<SpeechUnit>> units_;
    bool readingAloud_ = false;
    std::optional<SpokenWord> spoken_;
    // Set while speakFromPosition() runs, and the request for one more turn that a nested
    // call leaves instead of recursing.
    bool speakingFromPosition_ = false;
    bool speakAgain_ = false;
};

} // namespace lumera
