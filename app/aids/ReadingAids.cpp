/*
 * Answers which aids are on and switches them, by mapping each aid to the part of the session that
 * runs it. Nothing is stored here: each answer is read from the session at the time of the call,
 * and the summaries are built from isOn() and name().
 */
#include "aids/ReadingAids.h"

#include "aids/ReadAloudAid.h"

#include "reader/GuideState.h"
#include "reader/ReaderSession.h"

#include <QStringList>

namespace lumera {

namespace ReadingAids {

bool isOn(ReaderSession& session, Aid aid) {
    switch (aid) {
    // Having a pace at all means on, whether self-paced or timed.
    case Aid::guide: return session.guide().pace().has_value();
    case Aid::readAloud: return session.readAloud().readingAloud();
    case Aid::speedRead: return false;
    }
    return false;
}

bool anyOn(ReaderSession& session) { return isOn(session, Aid::guide) || isOn(session, Aid::readAloud); }

QString summary(ReaderSession& session) {
    QStringList on;
    if (isOn(session, Aid::guide))
        on << name(Aid::guide);
    if (isOn(session, Aid::readAloud))
        on << name(Aid::readAloud);
    return on.isEmpty() ? QStringLiteral("Aids") : on.join(QStringLiteral(" \u00B7 "));
}

QString spokenValue(ReaderSession& session) {
    return anyOn(session) ? summary(session) : QStringLiteral("None");
}

void toggle(ReaderSession& session, Aid aid) {
    switch (aid) {
    case Aid::guide: {
        GuideState& guide = session.guide();
        // An empty pace is the guide's off state, so switching off forgets the pace here and
        // switching on has to ask the settings.
        if (guide.pace())
            guide.setPace(std::nullopt);
        else
            guide.setPace(session.settings().guideIsTimed() ? GuideState::Pace::timed
                                                             : GuideState::Pace::steps);
        return;
    }
    case Aid::readAloud: session.readAloud().toggle(); return;
    case Aid::speedRead: session.toggleStyle(); return;
    }
}

void setReadAloud(ReaderSession& session, bool on) { ReadAloudAid::set(session, on); }

// Names only the phase that refuses, so a phase added later would be allowed unless it is listed
// here.
bool canStartSpeedRead(const ReaderSession& session) {
    return session.phase() != ReaderSession::Phase::takeaways;
}

QString name(Aid aid) {
    switch (aid) {
    case Aid::guide: return QStringLiteral("Guide");
    case Aid::readAloud: return ReadAloudAid::title();
    case Aid::speedRead: return QStringLiteral("Speed read");
    }
    return {};
}

// Text for display only; no key press is handled here.
QString key(Aid aid) {
    switch (aid) {
    case Aid::guide: return QStringLiteral("G");
    case Aid::readAloud: return ReadAloudAid::key();
    case Aid::speedRead: return QStringLiteral("R");
    }
    return {};
}

} // namespace ReadingAids

} // namespace lumera
