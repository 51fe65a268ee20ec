// The loopback tool server and the subprocess road:
//   bench_quiz [DOCUMENTS] [FOLDER]
// 1,000 sequential tools/call searches over HTTP on a library of DOCUMENTS (default 10,000)
// documents, median and p99 per call, beside searchPassages called directly; then the time
// from starting a trivial program to its first byte of output. A FOLDER that already holds a
// library is used as it is.

#include "BenchSupport.h"
#include "Library/LibraryStore.h"
#include "Quiz/LibraryToolServer.h"
#include "Quiz/LibraryToolSession.h"
#include "Quiz/Subprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace lumera;
using Timer = std::chrono::steady_clock;

namespace {

// Sets both the number of queries and the number of timed searches on each road, so the direct and
// HTTP medians come from equally many samples.
constexpr int calls = 1000;
// Cut into paragraphs of 100 words, so it should stay a multiple of 100: 400 gives four
// paragraphs, while 450 would also give four and the printed word count would be wrong.
constexpr int wordsPerDocument = 400;
constexpr int vocabularySize = 5000;

double millisecondsSince(Timer::time_point start) {
    return std::chrono::duration<double, std::milli>(Timer::now() - start).count();
}

// Spells the digits of index + 100, last digit first, one syllable a digit. Index 200 becomes 300
// and reads "kakaren". Adding 100 gives even index 0 three syllables ("kakalo"). No syllable
// begins another, so different indexes give different words.
QString wordOf(int index) {
    static const char* syllables[] = {"ka", "lo",  "mi",  "ren", "tas",
                                      "vo", "pel", "dra", "sun", "qui"};
    QString word;
    for (int rest = index + 100; rest > 0; rest /= 10)
        word += QLatin1String(syllables[rest % 10]);
    return word;
}

// Takes the sequence by reference, so each document draws on from where the last one stopped. The
// id is a fresh UUID, so ids differ from one build to the next.
Document documentOf(int number, bench::Sequence& random) {
    Document document;
    document.id = QUuid::createUuid();
    document.title = QStringLiteral("Document %1").arg(number);
    document.source.kind = Source::Kind::paste;
    document.createdAt = Date{double(number)};
    for (int paragraph = 0; paragraph < wordsPerDocument / 100; ++paragraph) {
        QStringList words;
        for (int index = 0; index < 100; ++index)
            words.append(wordOf(random.below(vocabularySize)));
        document.blocks.push_back(Block{QStringLiteral("b%1").arg(paragraph + 1),
                                        Block::Kind::paragraph(),
                                        {Run{words.join(' ') + '.'}},
                                        {},
                                        {},
                                        {}});
    }
    return document;
}

// One POST on a fresh connection, read to the server's close.
void post(int port, const QString& path, const QByteArray& body) {
    // Close-on-exec keeps this socket out of any program started while it is open.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Content-Length counts the bytes of the UTF-8 body, which is what tells the server where the
    // request ends.
    const QByteArray request = "POST " + path.toUtf8() +
                               " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) +
                               "\r\n\r\n" + body;
    ::send(fd, request.constData(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    // The reply is thrown away. The loop ends when recv returns 0 at the server's close, or a
    // negative value on an error, so the caller's time includes that close.
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

struct Figures {
    double median, p99;
};

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty. With 1,000
// times the median is element 500 and p99 element 990, with nine slower ones above it; with 200
// they are elements 100 and 198.
Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 99 / 100)]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    // Declared before the store and the server, so it is destroyed after them and the folder
    // outlasts its users.
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    // Looked up before the store is opened, so a file that opening may create is not taken for an
    // existing library. When one is found, DOCUMENTS has no effect.
    const bool kept = QFileInfo::exists(QDir(folder).filePath(LibraryStore::fileName));
    auto store = LibraryStore::inDirectory(folder);
    store->open();
    if (!kept) {
        const auto start = Timer::now();
        bench::Sequence random;
        store->withDatabase([&](LibraryDatabase& database) {
            for (int number = 0; number < documents; ++number)
                database.save(
                    LibraryEntry{documentOf(number, random), 0, std::nullopt, std::nullopt},
                    std::nullopt);
        });
        std::printf("library: %d documents of %d words, built in %.1f s\n", documents,
                    wordsPerDocument, millisecondsSince(start) / 1000);
    }

    const Calendar utc{"UTC", "en_US"};
    std::vector<QString> queries;
    // The word indexes run from 200 to 699 and from 900 to 1599, all inside the vocabulary. The
    // pair repeats only after 3,500 steps, so the 1,000 queries all differ. The first is "kakaren
    // kakakalo".
    for (int index = 0; index < calls; ++index)
        queries.push_back(wordOf(200 + index % 500) + ' ' + wordOf(900 + index % 700));

    std::vector<double> direct;
    for (const QString& query : queries) {
        const auto start = Timer::now();
        // Uses the tool session's own limit, so both roads are measured with the same setting.
        // This pass runs first, so every query has been searched once before the HTTP pass begins.
        store->searchPassages(query, PassageSearch::Scope::library,
                              LibraryToolSession::librarySearchLimit, systemNow(), utc);
        direct.push_back(millisecondsSince(start));
    }

    LibraryToolServer server;
    std::vector<double> overHTTP;
    for (int index = 0; index < calls; ++index) {
        // A session serves twelve calls, so each call gets a fresh one, as each answer does.
        auto session = std::make_shared<LibraryToolSession>(
            *store, LibraryToolSession::Scope::library(), false, std::vector<FolderSource>{});
        const ToolEndpoint endpoint = server.registerSession(session, 10);
        Json call = {{"jsonrpc", "2.0"},
                     {"id", index},
                     {"method", "tools/call"},
                     {"params",
                      {{"name", "search"},
                       {"arguments", {{"query", queries[std::size_t(index)].toStdString()}}}}}};
        const QUrl url(endpoint.url);
        // The clock starts after the session, its registration and the JSON value are made. It
        // covers writing the JSON out, connecting, sending, and reading to the close.
        const auto start = Timer::now();
        post(url.port(), url.path(), QByteArray::fromStdString(call.dump()));
        overHTTP.push_back(millisecondsSince(start));
        // Outside the timed span, and done on each turn so that finished sessions do not pile up
        // in the server.
        server.unregister(endpoint);
    }
    const Figures searched = figures(direct), served = figures(overHTTP);
    std::printf("searchPassages directly: median %.2f ms, p99 %.2f ms\n", searched.median,
                searched.p99);
    std::printf(
        "tools/call search over loopback HTTP, %d sequential calls: median %.2f ms, p99 %.2f ms, "
        "ratio of medians %.2f (goal under 1.5)\n",
        calls, served.median, served.p99, served.median / searched.median);

    std::vector<double> firstByte;
    for (int run = 0; run < 200; ++run) {
        // The time runs until the whole call returns, so it is an upper bound on the time to the
        // first byte that the goal names.
        const auto start = Timer::now();
        Subprocess::run(QStringLiteral("/bin/echo"), {QStringLiteral("x")}, std::nullopt,
                        std::nullopt, {}, Subprocess::Seconds(10));
        firstByte.push_back(millisecondsSince(start));
    }
    const Figures started = figures(firstByte);
    std::printf(
        "subprocess /bin/echo, start to its output read and the program ended: median %.2f ms, "
        "p99 %.2f ms (goal under 5 ms to the first byte)\n",
        started.median, started.p99);
    return 0;
}
