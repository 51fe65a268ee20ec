/*
 * Answers tool calls that agents send over the socket, and turns published Markdown into library
 * pages. The handler from socketHandler() runs away from the model's thread: it queues the call
 * there and blocks on a future until the reply comes. serve() lines the calls up and
 * serveWaiting() takes them one at a time, so a call reads the lists after the one before it has
 * finished. handle() sends a page to publish() and other tools to AgentLibrary, and turns refusals
 * and errors into tool results marked as failed.
 */
#include "agents/AgentModel.h"

#include "Agents/AgentLibrary.h"
#include "Agents/Wire/AgentTools.h"
#include "Agents/Wire/AgentWire.h"
#include "Platform/AppSupport.h"
#include "Platform/FolderPath.h"
#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QtConcurrentRun>
#include <algorithm>
#include <future>

namespace lumera {

namespace {

Q_LOGGING_CATEGORY(agentsLog, "com.orvanek.lumera.agents")

// Pictures of a page from an agent without a usable working folder come from nowhere.
const QString noPictures = QStringLiteral("/var/empty");

QByteArray closing() {
    return MCPMessage::failure(-32000, QStringLiteral("Lumera is closing"), std::nullopt);
}

// The Markdown read off the main thread; a refusal travels as a value, not an exception.
struct MarkdownRead {
    QString text;
    // When set, text is empty and publish() throws the refusal again on its own thread.
    std::optional<PublishedPage::Refusal::Case> refused;
};

// Settles a connection's wait once: with the reply, or with "closing" when the work is
// dropped before it answers.
class Answer {
public:
    explicit Answer(std::shared_ptr<std::promise<QByteArray>> promise) : promise_(std::move(promise)) {}
    // Runs when the last holder lets go. Without it, a dropped call would leave the waiting
    // connection without a reply.
    ~Answer() {
        if (!settled_) promise_->set_value(closing());
    }
    void settle(QByteArray reply) {
        // Keeps the destructor from setting the promise again, which would throw. settle() itself
        // may be called only once for the same reason.
        settled_ = true;
        promise_->set_value(std::move(reply));
    }

private:
    std::shared_ptr<std::promise<QByteArray>> promise_;
    bool settled_ = false;
};

// Set up outside the coroutine: GCC 12 mishandles lambdas that capture a coroutine's
// parameters.
QFuture<MarkdownRead> readMarkdown(const PublishedPage::Request& request,
                                   const std::optional<QString>& cwd, const QString& home) {
    return QtConcurrent::run(&WaitingPool::instance(), [request, cwd, home] {
        try {
            return MarkdownRead{PublishedPage::markdown(request, cwd, home), std::nullopt};
        } catch (const PublishedPage::Refusal& refused) {
            return MarkdownRead{{}, refused.which()};
        }
    });
}

// Falls back to the null id when the message is not an object or its id is absent or unusable, so
// a failure can still be answered. The id is taken from the message's own bytes, not rebuilt from
// the parsed value.
RpcID messageID(const QByteArray& message) {
    const auto object = MCPMessage::object(message);
    if (!object) return RpcID::null();
    const auto id = object->find("id");
    if (id == object->end() || !MCPMessage::isUsableID(*id)) return RpcID::null();
    const auto raw = JsonLine::member(message, "id");
    return raw ? RpcID{*raw} : RpcID::null();
}

} // namespace

AgentModel::AgentModel(AgentRoads& roads, Services services, Clock now, QObject* parent)
    : QObject(parent), home(QDir::homePath()), roads_(roads), services_(std::move(services)),
      now_(std::move(now)) {}

AgentModel::~AgentModel() {
    stopSocket();
}

void AgentModel::start() {
    if (socket_) return;
    start(AgentWire::socketPath(AppSupport::directory()));
}

void AgentModel::start(const QString& socketPath) {
    if (socket_) return;
    auto socket = std::make_unique<AgentSocket>(socketPath, socketHandler());
    try {
        socket->start();
        // Kept only once start() has succeeded. A failure is logged and leaves socket_ empty, so
        // start() can be tried again.
        socket_ = std::move(socket);
    } catch (const AgentSocket::Failure& failure) {
        qCCritical(agentsLog, "agent socket: %s", failure.what());
    }
}

void AgentModel::stopSocket() {
    if (!socket_) return;
    socket_->stop();
    socket_.reset();
}

// The handler blocks until the reply is there, so it must not run on the model's thread, where the
// queued call could then never be served. It holds a QPointer because it may be called after the
// model has gone.
AgentSocket::Handler AgentModel::socketHandler() {
    QPointer<AgentModel> model(this);
    return [model](const AgentCall& call) {
        auto promise = std::make_shared<std::promise<QByteArray>>();
        std::future<QByteArray> reply = promise->get_future();
        {
            // The inner block drops the handler's own hold on the Answer before the wait below. If
            // it were kept, an Answer dropped with the queued call would not be destroyed, and
            // get() would wait for ever.
            auto settle = std::make_shared<Answer>(promise);
            AgentModel* target = model.data();
            if (!target) return closing();
            // When the model goes before the queued call runs, Qt drops it, and the dropped
            // Answer replies "closing".
            QMetaObject::invokeMethod(
                target,
                [model, call, settle] {
                    if (model)
                        model->serve(call, [settle](QByteArray reply) {
                            settle->settle(std::move(reply));
                        });
                },
                Qt::QueuedConnection);
        }
        return reply.get();
    };
}

void AgentModel::serve(AgentCall call, std::function<void(QByteArray)> reply) {
    waiting_.push_back({std::move(call), std::move(reply)});
    // A running loop picks the new call up by itself; a second loop would serve calls side by
    // side.
    if (!serving_)
        serveWaiting();
}

QCoro::Task<> AgentModel::serveWaiting() {
    serving_ = true;
    QPointer<AgentModel> model(this);
    while (model && !waiting_.empty()) {
        // Moved out and popped before the wait, because serve() may add to the queue meanwhile.
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        QByteArray reply = co_await handle(std::move(next.call));
        // The reply lives in this coroutine, so it can be sent even if the model went during the
        // wait; the loop then tests model before it touches the queue again.
        next.reply(std::move(reply));
    }
    if (model)
        serving_ = false;
}

QCoro::Task<QByteArray> AgentModel::handle(AgentCall call) {
    const auto tool = AgentTools::call(call.message);
    // A message that is no tool call gets a protocol error. Problems inside a tool come back as a
    // tool result marked as an error, with a sentence the agent can read.
    if (!tool)
        co_return MCPMessage::failure(-32601, QStringLiteral("Only tool calls come this way"),
                                      messageID(call.message));
    QString text;
    try {
        if (tool->name == QLatin1String(AgentTools::publishPage)) {
            const Published published = co_await publish(PublishedPage::Request::of(tool->arguments),
                                                          call.cwd, call.client);
            co_return MCPMessage::toolResult(sentence(published), false, tool->id);
        }
        const auto answered = co_await AgentLibrary::answer(tool->name, tool->arguments, roads_);
        if (!answered)
            co_return MCPMessage::toolResult(QStringLiteral("No tool named ") + tool->name + u'.',
                                             true, tool->id);
        co_return MCPMessage::toolResult(*answered, false, tool->id);
    } catch (const PublishedPage::Refusal& refused) {
        // Refusals bring their own wording and go out as they are; other exceptions get a lead-in.
        // The catch blocks only fill text, and the one return at the end answers for them all.
        text = refused.message();
    } catch (const AgentLibrary::Refusal& refused) {
        text = refused.message();
    } catch (const std::exception& error) {
        text = QStringLiteral("Lumera could not do that: ") + QString::fromUtf8(error.what());
    }
    co_return MCPMessage::toolResult(text, true, tool->id);
}

// The depth test and the reading come before a project or folder is made, so a page refused at
// those steps leaves nothing behind.
QCoro::Task<AgentModel::Published> AgentModel::publish(PublishedPage::Request request,
                                                       std::optional<QString> cwd,
                                                       std::optional<QString> client) {
    if (request.folder.size() > std::size_t(ProjectFolder::deepest))
        throw AgentLibrary::Refusal::tooDeep();
    const MarkdownRead read = co_await owned(this, readMarkdown(request, cwd, home));
    // From here on the place is settled: the projects are read after the wait, so they include
    // changes made during it.
    if (read.refused) throw PublishedPage::Refusal(*read.refused);

    const Document document = PublishedPage::document(request.title, read.text, client, now_());
    const PublishedPage::Place place =
        PublishedPage::place(request, cwd, roads_.projects(), home);
    QUuid project;
    if (const auto* existing = std::get_if<PublishedPage::Target::Existing>(&place.target.value))
        project = existing->id;
    else if (const auto* made = std::get_if<PublishedPage::Target::New>(&place.target.value))
        project = (co_await roads_.makeProject(made->name)).id;
    else
        project = co_await landingProject(roads_.projects());
    // Needs the project's id, so it follows the choice or making of the project.
    const std::optional<QUuid> folder = co_await AgentLibrary::ensure(place.folders, project, roads_);
    // add() takes a project but no folder, so the page is stored in the project first and then
    // moved. It is opened last, once it is in place.
    const LibraryEntry entry = co_await services_.add(document, project, assetFolders(request, cwd));
    if (folder) co_await roads_.moveDocument(entry.document.id, project, *folder);
    if (services_.open) services_.open(entry);

    QStringList where;
    // Read again, because the steps above may have made a project or folders. A page in project
    // "Work" and folder "Notes" is reported as "Work / Notes".
    const std::vector<Project> projects = roads_.projects();
    auto found = std::find_if(projects.begin(), projects.end(),
                              [&](const Project& each) { return each.id == project; });
    if (found != projects.end()) {
        where << found->name;
        if (folder) where << found->path(*folder);
    }
    where.removeAll(QString());
    co_return Published{entry, where.join(QStringLiteral(" / "))};
}

// Picks a home for a page that names none: the project on view if it is still in the list, else
// the oldest one, else a new first project.
QCoro::Task<QUuid> AgentModel::landingProject(std::vector<Project> projects) {
    if (services_.currentProject)
        if (const auto shown = services_.currentProject())
            if (std::any_of(projects.begin(), projects.end(),
                            [&](const Project& each) { return each.id == *shown; }))
                co_return *shown;
    if (!projects.empty()) {
        const auto key = [](const Project& project) {
            // Equal creation times are settled by the id's text, so the same list gives the same
            // project whatever its order.
            return std::make_pair(project.createdAt,
                                  project.id.toString(QUuid::WithoutBraces).toUpper());
        };
        co_return std::min_element(projects.begin(), projects.end(),
                                   [&](const Project& a, const Project& b) { return key(a) < key(b); })
            ->id;
    }
    co_return (co_await roads_.makeProject(Project::first)).id;
}

// With cwd /home/u/work, the path notes/plan.md gives /home/u/work/notes. Without a cwd, a
// relative path is taken from "/", which gives /notes.
QString AgentModel::markdownFolder(const QString& path, const std::optional<QString>& cwd) {
    const QString expanded = FolderPath::expandingTilde(path);
    const QString full = expanded.startsWith(u'/')
                             ? expanded
                             : QDir(cwd.value_or(QStringLiteral("/"))).filePath(expanded);
    return QFileInfo(full).path();
}

AssetFolders AgentModel::assetFolders(const PublishedPage::Request& request,
                                      const std::optional<QString>& cwd) const {
    // A working folder of "/" or the home folder would open every picture of the user, as it
    // would every file.
    const bool usable = cwd && !cwd->isEmpty() && FolderPath::canonical(*cwd) != u"/" &&
                        FolderPath::canonical(*cwd) != FolderPath::canonical(home);
    if (!usable) return {std::nullopt, noPictures};
    std::optional<QString> fileFolder;
    // Markdown sent in the call takes precedence over a path, and then both folders are the cwd.
    // With only the path notes/plan.md and cwd /home/u/work, the result is /home/u/work/notes and
    // /home/u/work.
    if (!request.markdown && request.path) fileFolder = markdownFolder(*request.path, cwd);
    return {fileFolder.value_or(*cwd), *cwd};
}

// A 120-word page "Plan" in Work reads: Open in Lumera: "Plan", in Work. 120 words.
QString AgentModel::sentence(const Published& published) {
    return QStringLiteral("Open in Lumera: \"") + published.entry.document.title +
           QStringLiteral("\", in ") + published.place + QStringLiteral(". ") +
           QString::number(published.entry.document.wordCount()) + QStringLiteral(" words.");
}

} // namespace lumera
