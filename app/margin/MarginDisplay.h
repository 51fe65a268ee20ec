#pragma once

#include "Library/Highlights/MarginThread.h"

#include <QObject>
#include <memory>

class QSettings;

namespace lumera {

// The two margin settings every open document follows at once: what the margin shows and
// when Claude writes in it. One for the whole program, read from the settings when made;
// every assignment is written back at once, also of the value already held.
class MarginDisplay : public QObject {
    Q_OBJECT
public:
    static constexpr const char* showKey = "marginShow";
    static constexpr const char* speakKey = "marginSpeak";

    // Tests make their own over a settings file of theirs.
    explicit MarginDisplay(std::shared_ptr<QSettings> settings);
    static MarginDisplay& shared();

    MarginShow show() const { return show_; }
    void setShow(MarginShow show);
    MarginSpeak speak() const { return speak_; }
    void setSpeak(MarginSpeak speak);

signals:
    void showChanged();
    void speakChanged();

private:
    std::shared_ptr<QSettings> settings_;
    MarginShow show_;
    MarginSpeak speak_;
};

} // namespace lumera
