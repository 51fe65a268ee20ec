#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace lumera {

enum class MarginShow;

// The typeface of the speed-read word, stored under "wordFont".
enum class WordFont { sans, serif };

// The reader's settings that a session reads and writes, over the user's settings file.
// Tests give it a settings file of their own.
class ReaderSettings {
public:
    enum class ReadingAid { none, guide, speed };

    static constexpr const char* wpmKey = "wpm";
    static constexpr const char* readingAidKey = "readingAid";
    static constexpr const char* guidePaceKey = "guidePace";
    static constexpr const char* guideWPMKey = "guideWPM";
    static constexpr const char* macVoiceKey = "macVoice";
    static constexpr const char* readWithClaudeKey = "readWithClaude";
    static constexpr bool readWithClaudeByDefault = true;
    static constexpr const char* modelKey = "model";
    static constexpr const char* marginShowKey = "marginShow";
    static constexpr const char* wordFontKey = "wordFont";
    static constexpr const char* readingPaceKey = "readingPace";

    // The application's settings.
    ReaderSettings();
    explicit ReaderSettings(std::shared_ptr<QSettings> settings);

    // None when the setting is missing or holds another text.
    std::optional<ReadingAid> readingAid() const;
    bool guideIsTimed() const;
    void setGuidePace(const QString& raw);
    // The guide's own speed; 0 when none is stored.
    int guideWPM() const;
    void setGuideWPM(int wpm);
    // The identifier of the voice the reader chose; empty for none.
    QString macVoice() const;
    bool readWithClaude() const { return readsWithClaude(*settings_); }
    // Whether Claude reads along: the one reading of that setting for every room, on
    // until the reader turns it off.
    static bool readsWithClaude(const QSettings& settings);
    std::optional<QString> model() const;
    // The stored model when it is one of the offered ones, else the default.
    QString resolvedModel() const;
    MarginShow marginShow() const;
    // Serif only when the setting says so; sans when missing or any other text.
    WordFont wordFont() const;
    void setWPM(int wpm);
    int storedWPM() const;
    // The reader's page pace as the last session measured it, in words a minute; the
    // average when none is stored or the stored one is out of reach.
    int readingPace() const;
    void setReadingPace(int wordsAMinute);

    QSettings& raw() const { return *settings_; }

private:
    std::shared_ptr<QSettings> settings_;
};

} // namespace lumera
