#pragma once

#include "Platform/Error.h"
#include "Platform/CancelToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>

namespace lumera {

// Runs outside programs with pipes: the input written from a thread of its own, both outputs
// read, a time-out and cancellation. Each child leads a process group of its own, so ending
// it also ends what it started. The call blocks its (worker) thread until the run is over.
namespace Subprocess {

using Seconds = std::chrono::duration<double>;
using Environment = std::map<QString, QString>;

// Output past this many bytes of one stream is read and dropped, so a runaway program
// cannot fill memory.
inline constexpr qsizetype outputCap = 32 * 1024 * 1024;
// After SIGTERM a program has this long to end before its group gets SIGKILL.
inline constexpr Seconds terminationGrace{2.0};
// After the program ends, what it left running may hold the pipes open this long at most.
inline constexpr Seconds drainGrace{2.0};

struct Output {
    int status = 0; // the exit code, or the signal's number for a program a signal ended
    QByteArray standardOutput;
    QByteArray standardError;

    friend bool operator==(const Output&, const Output&) = default;
};

// The program could not be started; the sentence is the system's reason.
class StartFailure : public Error {
public:
    StartFailure(const QString& program, int code);
    int code; // errno
};

// Throws Cancelled when `cancel` fires before or during the run, TransportError (timed out)
// when the time-out passes first, StartFailure when the program cannot start. Any exit
// status is a result. `environment` absent inherits this process's; `directory` absent
// keeps this process's working folder.
Output run(const QString& program, const QStringList& arguments,
           const std::optional<Environment>& environment, const std::optional<QString>& directory,
           const QByteArray& input, Seconds timeout, const CancelToken& cancel = CancelToken());

} // namespace Subprocess

} // namespace lumera
