#pragma once

#include <QString>

namespace lumera {

class ReaderSession;

// The three reading aids as the rail, the aids button and the panel see them: which is on
// and what switching one does. Every view that picks an aid goes through here, so the
// rules live in one place; the models themselves stay with the reading session.
namespace ReadingAids {

enum class Aid { guide, readAloud, speedRead };

// The speed-read aid never counts as on: it replaces the page while it runs.
bool isOn(ReaderSession& session, Aid aid);
// The guide or read aloud is on.
bool anyOn(ReaderSession& session);
// What the aids button reads: the names of the aids on, joined with " · ", else "Aids".
QString summary(ReaderSession& session);
// The aids button's accessibility value: the summary while an aid is on, else "None".
QString spokenValue(ReaderSession& session);

// Switches an aid: the guide comes back at the pace last chosen in the settings, read
// aloud and speed reading go through the session's own switches.
void toggle(ReaderSession& session, Aid aid);
// Sets read aloud to `on`; nothing when it already is.
void setReadAloud(ReaderSession& session, bool on);
// Speed reading can start from the reading, card and finished phases.
bool canStartSpeedRead(const ReaderSession& session);

QString name(Aid aid);
QString key(Aid aid);

} // namespace ReadingAids

} // namespace lumera
