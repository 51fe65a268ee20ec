#include "Quiz/StemRanking.h"
#include "QuizLibrary.h"
#include "QuizTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::QuizTest;
using Scope = LibraryToolSession::Scope;

namespace {

PassageHit made(std::int64_t id, const QString& text = QStringLiteral("words")) {
    PassageHit hit;
    hit.id = id;
    hit.documentID = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    hit.title = QStringLiteral("Made");
    hit.block = int(id);
    hit.text = text;
    return hit;
}

Json object(const char* text) {
    return Json::parse(text);
}

QString called(LibraryToolSession& session, const QString& tool, const char* arguments) {
    LibraryToolSession::CallResult result = session.call(tool, object(arguments));
    return (result.isError ? QStringLiteral("error: ") : QString()) + result.text;
}

Json handled(LibraryToolSession& session, const QByteArray& body) {
    std::optional<QByteArray> reply = session.handle(body);
    return reply ? Json::parse(reply->toStdString()) : Json();
}

} // namespace

TEST(StemRanking, StemsAndSharedStemOrder) {
    EXPECT_EQ(MarginAsk::stems(QStringLiteral("The Readers were reading, naïve ox!")),
              (std::vector<QString>{"reader", "read", "naïve"}));
    EXPECT_TRUE(MarginAsk::stems(QStringLiteral("it is of an ox to be")).empty());

    std::vector<PassageHit> passages{made(1, "tide tide tide tide tide"),
                                     made(2, "tides and marsh"), made(3, "nothing shared"),
                                     made(4, "a marsh"), made(5, "the tide")};
    std::vector<std::int64_t> order;
    for (const PassageHit& hit : MarginAsk::ranked(passages, QStringLiteral("marsh tides")))
        order.push_back(hit.id);
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 1, 4, 5}));
    EXPECT_TRUE(MarginAsk::ranked(passages, QStringLiteral("of the")).empty());
    EXPECT_EQ(
        MarginAsk::ranked({made(1, "naive"), made(2, "naïve")}, QStringLiteral("naïve")).size(),
        1u);
}

TEST(LibraryToolSession, SeedingAndSearchingShareOneNumbering) {
    SmallLibrary library;
    auto session = library.session(Scope::library());
    std::vector<PassageHit> seeded = library.store->passages(library.marsh, 0, 100);
    ASSERT_GE(seeded.size(), 3u);
    seeded.resize(3);
    session->seed(seeded);
    session->seed(seeded);
    EXPECT_EQ(session->passages().size(), 3u);

    // A passage already given shows again in full under its number; the ledger keeps its size.
    QString text = called(*session, "search", R"({"query":"cordgrass mud"})");
    EXPECT_TRUE(text.startsWith(QStringLiteral("[p"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cordgrass holds the mud against the tide.")))
        << text.toStdString();
    const std::size_t after = session->passages().size();
    EXPECT_EQ(called(*session, "search", R"({"query":"cordgrass mud"})"), text);
    EXPECT_EQ(session->passages().size(), after);
}

TEST(LibraryToolSession, ShowsLabelsNumbersAndTheLimit) {
    SmallLibrary library;
    auto session = library.session(Scope::library());
    std::vector<PassageHit> full;
    for (int id = 1000; id < 1060; ++id)
        full.push_back(made(id));
    PassageHit known = library.store->passages(library.bread, 1, 0).at(0);
    full.back() = known;
    session->seed(full);
    EXPECT_EQ(session->passages().size(), 60u);
    QString text = called(*session, "search", R"({"query":"sourdough starter"})");
    EXPECT_TRUE(text.contains(QStringLiteral("[limit] No more passages for this answer.")))
        << text.toStdString();
    QString shown = called(*session, "search", R"({"query":"salt dough yeast"})");
    EXPECT_TRUE(shown.contains(
        QStringLiteral("[p60] Bread at home\nSalt tightens the dough and slows the yeast.")))
        << shown.toStdString();
}

TEST(LibraryToolSession, CredentialsAreWithheldUnlessConfirmed) {
    SmallLibrary library;
    auto guarded = library.session(Scope::library());
    QString text = called(*guarded, "search", R"({"query":"deploy key gauge"})");
    EXPECT_EQ(
        text,
        QStringLiteral(
            "[withheld] Server notes: looks like it holds a credential, so it was not shown."));
    EXPECT_EQ(guarded->withheldCount(), 1);
    EXPECT_TRUE(guarded->passages().empty());
    EXPECT_EQ(called(*guarded, "search", R"({"query":"sourdough starter"})").left(5),
              QStringLiteral("[p1] "));

    auto confirmed = library.session(Scope::library(), true);
    EXPECT_TRUE(called(*confirmed, "search", R"({"query":"deploy key gauge"})")
                    .startsWith("[p1] Server notes\n"));
}

TEST(LibraryToolSession, DocumentScopeStaysInTheDocumentUnlessAskedWider) {
    SmallLibrary library;
    auto session = library.session(Scope::of(library.bread));
    // The only hits lie in another document; the bread passages share no stem with the query.
    EXPECT_EQ(called(*session, "search", R"({"query":"herons creeks"})"),
              QStringLiteral("Nothing found for \"herons creeks\"."));
    QString wide = called(*session, "search", R"({"query":"herons creeks","where":"library"})");
    EXPECT_TRUE(wide.startsWith(QStringLiteral("[p1] Salt marshes · Tides\nHerons hunt")))
        << wide.toStdString();
    EXPECT_EQ(called(*session, "search", R"({"query":" \t\n"})"),
              QStringLiteral("error: Give words to search for."));
    EXPECT_EQ(called(*session, "search", "{}"), QStringLiteral("error: Give words to search for."));
}

TEST(LibraryToolSession, ReadingAroundPassagesAndDocuments) {
    SmallLibrary library;
    auto session = library.session(Scope::library());
    session->seed(library.store->passages(library.marsh, 3, 0));
    struct Case {
        const char* arguments;
        QString expected;
    } failures[] = {
        {R"({"passage":"p0"})", "error: No passage p0 has been shown."},
        {R"({"passage":"p"})", "error: No passage p has been shown."},
        {R"({"passage":"P1"})", "error: No passage P1 has been shown."},
        {R"({"passage":"x1"})", "error: No passage x1 has been shown."},
        {R"({"passage":"p2"})", "error: No passage p2 has been shown."},
        {R"({"passage":"p 1"})", "error: No passage p 1 has been shown."},
        {R"({"document":"d1"})", "error: No document d1 has been listed."},
        {R"({"passage":7})", "error: Give a passage id, or a document id and a block."},
        {"{}", "error: Give a passage id, or a document id and a block."},
    };
    for (const Case& c : failures)
        EXPECT_EQ(called(*session, "read", c.arguments), c.expected) << c.arguments;

    // Reach 0 reads as 1: the block and its two neighbours; 9 reads as 3, every paragraph here.
    auto fresh = library.session(LibraryToolSession::Scope::library());
    fresh->seed(library.store->passages(library.marsh, 3, 0));
    QString near = called(*fresh, "read", R"({"passage":"p1","reach":0})");
    EXPECT_TRUE(near.startsWith(QStringLiteral("[p1] Salt marshes · Tides\nHerons")))
        << near.toStdString();
    EXPECT_EQ(near.count(QStringLiteral("[p")), 3) << near.toStdString();
    EXPECT_EQ(called(*fresh, "read", R"({"passage":"p1","reach":9})").count(QStringLiteral("[p")),
              4);
    EXPECT_EQ(called(*fresh, "read", R"({"passage":"p1","reach":"9"})").count(QStringLiteral("[p")),
              3);

    called(*fresh, "list_documents", "{}");
    QString start = called(*fresh, "read", R"({"document":"d3","block":-5,"reach":1})");
    EXPECT_TRUE(start.contains(QStringLiteral("Tides\nSalt marshes flood"))) << start.toStdString();
    EXPECT_FALSE(start.contains(QStringLiteral("Herons"))) << start.toStdString();
}

TEST(LibraryToolSession, ListingNumbersDocumentsOnceAndTellsWhatIsLeft) {
    SmallLibrary library;
    for (int number = 1; number <= 45; ++number)
        library.add(document(QStringLiteral("Field note %1").arg(number),
                             {paragraph(1, "Short words here.")}, 700000400 + number));
    auto session = library.session(Scope::library());
    QString text = called(*session, "list_documents", R"({"query":"  FIELD note "})");
    QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 41);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[d1] Field note 45 · 3 words · ")))
        << lines.front().toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("5 more: narrow with query."));
    QString marsh = called(*session, "list_documents", R"({"query":"marsh"})");
    EXPECT_TRUE(marsh.startsWith(QStringLiteral("[d41] Salt marshes · "))) << marsh.toStdString();
    EXPECT_TRUE(called(*session, "list_documents", R"({"query":"note 45"})").startsWith("[d1] "));
    EXPECT_EQ(called(*session, "list_documents", R"({"query":"nothing like it"})"),
              QStringLiteral("No documents."));
}

TEST(LibraryToolSession, LinkedFolderFiles) {
    SmallLibrary library;
    QTemporaryDir linked;
    QDir(linked.path()).mkpath("docs");
    QFile notes(linked.filePath("docs/tides.md"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    for (int line = 1; line <= 200; ++line)
        notes.write(QByteArray("line ") + QByteArray::number(line) + " of the tide table\n");
    notes.close();
    const QString root = QFileInfo(linked.path()).canonicalFilePath();

    auto none = library.session(Scope::library());
    EXPECT_EQ(called(*none, "read_file", R"({"path":"docs/tides.md"})"),
              QStringLiteral("error: No folder is linked to this project."));

    auto session = library.session(Scope::of(library.marsh), false, {FolderSource{root, 1}});
    QString first = called(*session, "read_file", R"({"path":"docs/tides.md","from":3,"to":5})");
    EXPECT_EQ(first,
              QStringLiteral(
                  "[p1] docs/tides.md, lines 3 to 5\nline 3 of the tide table\nline 4 of the tide "
                  "table\nline 5 of the tide table"));
    EXPECT_EQ(called(*session, "read_file", R"({"path":"docs/tides.md","from":3,"to":5})"), first);
    EXPECT_EQ(session->filesRead(), 2);
    EXPECT_EQ(session->passages().size(), 1u);
    EXPECT_EQ(session->passages()[0].id, -1);
    EXPECT_EQ(called(*session, "read", R"({"passage":"p1"})"),
              QStringLiteral("error: p1 is a file's lines: read more of it with read_file."));
    EXPECT_TRUE(called(*session, "read_file", R"({"path":"missing.md"})")
                    .startsWith("error: No file missing.md"));
    EXPECT_EQ(called(*session, "search_files", R"({"query":" "})"),
              QStringLiteral("error: Give words to search for."));
    EXPECT_TRUE(called(*session, "search_files", R"({"query":"tide table"})")
                    .startsWith("[p2] docs/tides.md, lines "));
    EXPECT_EQ(called(*session, "list_files", "{}"), QStringLiteral("docs/tides.md"));
}

TEST(LibraryToolProtocol, MessagesAndReplies) {
    SmallLibrary library;
    auto session = library.session(Scope::of(library.marsh));
    EXPECT_EQ(
        handled(
            *session,
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"X"}})")
            .dump(),
        R"({"jsonrpc":"2.0","id":1,"result":{"protocolVersion":"X","capabilities":{"tools":{}},"serverInfo":{"name":"library","version":"1"}}})");
    EXPECT_EQ(
        handled(*session, R"({"id":"a7","method":"initialize","params":{"protocolVersion":3}})")
            ["result"]["protocolVersion"],
        "2025-06-18");
    EXPECT_EQ(handled(*session, R"({"id":"a7","method":"ping"})").dump(),
              R"({"jsonrpc":"2.0","id":"a7","result":{}})");
    EXPECT_EQ(session->handle(R"({"method":"tools/call","params":{"name":"search"}})"),
              std::nullopt);
    EXPECT_EQ(session->handle(R"({"method":"whatever"})"), std::nullopt);
    EXPECT_EQ(session->searches(), 0);
    Json unknown = handled(*session, R"({"id":null,"method":"resources/list"})");
    EXPECT_EQ(unknown["error"]["code"], -32601);
    EXPECT_TRUE(unknown["id"].is_null());
    // Nested past any request's needs (under the body limit): once this overflowed the stack.
    const QByteArray deep = R"({"id":1,"method":"tools/call","params":{"name":"search","arguments":{"query":)" +
                            QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}}}";
    for (const QByteArray& body : {QByteArray(), QByteArray("not json"), deep})
        EXPECT_EQ(handled(*session, body).dump(),
                  R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})")
            << body.left(80).data();
    // JSON that is no request, and ids that could not be echoed.
    for (const QByteArray& body :
         {QByteArray("[]"), QByteArray("{}"), QByteArray("{\"method\":3,\"id\":1}"),
          QByteArray(R"({"id":1,"result":{}})"), QByteArray(R"({"id":{"k":1},"method":"ping"})"),
          QByteArray(R"({"id":[1],"method":"tools/list"})")})
        EXPECT_EQ(handled(*session, body).dump(),
                  R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})")
            << body.data();
    Json noArguments =
        handled(*session, R"({"id":2,"method":"tools/call","params":{"name":"search"}})");
    EXPECT_EQ(noArguments["result"].dump(),
              R"({"content":[{"type":"text","text":"Give words to search for."}],"isError":true})");
}

TEST(LibraryToolProtocol, ToolListFollowsScopeAndFolders) {
    SmallLibrary library;
    auto plain = library.session(Scope::library());
    Json listed = handled(*plain, R"({"id":1,"method":"tools/list"})")["result"]["tools"];
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(
        listed[0].dump(),
        R"({"name":"search","description":"Full-text search of the reader's documents. Returns passages with ids to cite. Search again with other words when the first results miss.","inputSchema":{"type":"object","additionalProperties":false,"properties":{"query":{"type":"string","description":"Words to look for."},"where":{"type":"string","enum":["library"]}},"required":["query"]}})");
    EXPECT_EQ(listed[1]["name"], "read");
    EXPECT_FALSE(listed[1]["inputSchema"].contains("required"));
    EXPECT_EQ(listed[2]["name"], "list_documents");

    QTemporaryDir linked;
    auto withFolders =
        library.session(Scope::of(library.marsh), false, {FolderSource{linked.path(), 0}});
    listed = handled(*withFolders, R"({"id":1,"method":"tools/list"})")["result"]["tools"];
    ASSERT_EQ(listed.size(), 6u);
    std::vector<std::string> names;
    for (const Json& tool : listed)
        names.push_back(tool["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"search_files", "read_file", "list_files", "search",
                                               "read", "list_documents"}));
    EXPECT_EQ(listed[0]["description"],
              "Searches the files of the folders linked to this project (" +
                  QFileInfo(linked.path()).fileName().toStdString() +
                  "): code, notes and docs on the reader's computer. Returns lines with ids to "
                  "cite. Read-only.");
    EXPECT_EQ(listed[1]["description"],
              "Lines of one file in the linked folders, by the name search_files or list_files "
              "gave. At most 120 lines a call.");
    EXPECT_EQ(
        listed[3]["inputSchema"]["properties"]["where"].dump(),
        R"({"type":"string","enum":["document","library"],"description":"document: the one being read (default). library: everything the reader has."})");
}

TEST(LibraryToolProtocol, TwelveCallsAndNoMore) {
    SmallLibrary library;
    auto session = library.session(Scope::library());
    EXPECT_EQ(called(*session, "Search", R"({"query":"tide"})"),
              QStringLiteral("error: No tool named Search."));
    for (int call = 2; call <= 12; ++call)
        EXPECT_FALSE(session->call(QStringLiteral("list_documents"), Json::object()).isError)
            << call;
    const QString refusal =
        QStringLiteral("error: No more tool calls for this answer. Answer from what you have.");
    EXPECT_EQ(called(*session, "list_documents", "{}"), refusal);
    EXPECT_EQ(called(*session, "no_such_tool", "{}"), refusal);
    EXPECT_EQ(session->searches(), 14);
}
