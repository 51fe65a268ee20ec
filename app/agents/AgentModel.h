#pragma once

#include "Agents/AgentRoads.h"
#include "Agents/PublishedPage.h"
#include "Agents/StoreRoads.h"
#include "Agents/Wire/AgentSocket.h"
#include "Model/Clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace lumera {

// The application's end of the agent socket: every relayed call gets exactly one JSON-RPC
// reply. "publish_page" is carried out here; the other tools go to AgentLibrary with the
// roads. Lives on the main thread; the socket's connection threads hand their calls over.
class AgentModel : public QObject {
    Q_OBJECT

public:
    // What publishing needs of the app model beside the roads. They live above this folder,
    // so they come in as operations.
    struct Services {
        // Stores a page: the stored entry for the same blocks, else the page with its pictures
        // saved into the project. Its own failures go to the reader, never to the agent.
        std::function<QCoro::Task<LibraryEntry>(Document, std::optional<QUuid>, AssetFolders)> add;
        // The project the hub shows, directly or through one of its folders.
        std::function<std::optional<QUuid>()> currentProject;
        // Opens an entry for reading and brings the window forward.
        std::function<void(const LibraryEntry&)> open;
    };

    struct Published {
        LibraryEntry entry;
        QString place; // "Project / Folder / Sub"
    };

    AgentModel(AgentRoads& roads, Services services, Clock now = systemClock(),
               QObject* parent = nullptr);
    ~AgentModel() override;

    // Opens the agent socket once, at the support folder's path; a failure is logged and
    // nothing else happens.
    void start();
    void start(const QString& socketPath);
    // Stops the socket and removes its file; done by the app model at quit.
    void stopSocket();
    bool isListening() const { return socket_ != nullptr; }

    // The reply to one relayed call; never throws.
    QCoro::Task<QByteArray> handle(AgentCall call);
    // Handles relayed calls one at a time in arrival order, each ending before the next
    // starts, so two agents never both plan and then both make the same folder. `reply`
    // gets the answer; a call still waiting when the model goes is dropped with its reply.
    void serve(AgentCall call, std::function<void(QByteArray)> reply);
    QCoro::Task<Published> publish(PublishedPage::Request request, std::optional<QString> cwd,
                                   std::optional<QString> client);

    // The project that takes a page nobody placed: the one the hub shows, else the oldest,
    // else a new "Reading".
    QCoro::Task<QUuid> landingProject(std::vector<Project> projects);
    // The folder that holds the Markdown file: its pictures' relative paths start there.
    static QString markdownFolder(const QString& path, const std::optional<QString>& cwd);
    static QString sentence(const Published& published);

    // What the socket calls on a connection's thread: hands the call to the main thread and
    // waits there for the reply; "Lumera is closing" once the model is gone.
    AgentSocket::Handler socketHandler();

    // The home folder that a working folder may not be; tests move it.
    QString home;

private:
    AssetFolders assetFolders(const PublishedPage::Request& request,
                              const std::optional<QString>& cwd) const;

    QCoro::Task<> serveWaiting();

    struct Waiting {
        AgentCall call;
        std::function<void(QByteArray)> reply;
    };
    std::deque<Waiting> waiting_;
    bool serving_ = false;

    AgentRoads& roads_;
    Services services_;
    Clock now_;
    std::unique_ptr<AgentSocket> socket_;
};

} // namespace lumera
