#pragma once

#include "platform/HandOverRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace lumera {

// One running application per support folder. The first launch holds a lock on a file
// in the support folder for as long as it runs and listens on a local socket that only
// its own user may reach; a later launch hands its arguments (and any text it was given)
// over that socket and ends, answered once the first has dealt with them.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* lockFileName = "lumera.lock";
    static constexpr std::chrono::milliseconds startWait{10000};

    using Request = HandOverRequest;
    // A refusal's sentence, or none when the request was taken.
    using Answer = std::function<void(const std::optional<QString>& refusal)>;
    using Handler = std::function<void(const Request& request, Answer answer)>;

    explicit SingleInstance(const QString& supportFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether this process holds the lock: it is the running application.
    bool isFirst() const { return lockDescriptor >= 0; }
    // Starts taking hand-overs; false when the socket cannot be made.
    bool listen(Handler handler);

    // The socket of the instance that runs on `supportFolder`.
    static QString socketPath(const QString& supportFolder);
    // Sends `request` to the running instance, trying for up to `wait` while it starts.
    // Answers its refusal, empty for none, or none when nobody answered.
    static std::optional<std::optional<QString>> handOver(const QString& supportFolder, const Request& request,
                                                          std::chrono::milliseconds wait = startWait);

private:
    void serve(QLocalSocket* socket);

    QString supportFolder;
    int lockDescriptor = -1;
    QLocalServer* server = nullptr;
    Handler handler;
};

} // namespace lumera
