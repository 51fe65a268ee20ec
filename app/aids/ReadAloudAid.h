#pragma once

// Read aloud as the aids rail and panel offer it: the words they show and the switch they
// turn. The session's ReadAloud holds the state and starts and stops the voice.

#include "reader/ReaderSession.h"

#include <QString>

namespace lumera::ReadAloudAid {

inline QString title() { return QStringLiteral("Read aloud"); }
inline QString subtitle() { return QStringLiteral("The computer's voice, word by word"); }
inline QString key() { return QStringLiteral("A"); }

// The panel's switch: turns Read aloud on or off; asking for what already holds does nothing.
inline void set(ReaderSession& session, bool on) {
    if (session.readAloud().readingAloud() != on)
        session.readAloud().toggle();
}

} // namespace lumera::ReadAloudAid
