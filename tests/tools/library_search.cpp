// Searches the passages of a library folder and prints the ranked hits as JSON:
//   library_search FOLDER QUERY [--scope library|read] [--limit N]
// The folder holds "library.sqlite"; the query is read as the reader would type it, dated
// against the current time in UTC. Exit status 1 with a sentence on standard error on failure.

#include "Library/LibraryStore.h"
#include "Model/JsonCoding.h"
#include "Platform/WaitingPool.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

using namespace lumera;

namespace {

Json resultJson(const std::optional<PassageResult>& result) {
    Json out;
    if (!result) {
        out["query"] = nullptr;
        out["hits"] = Json::array();
        return out;
    }
    out["query"] = {{"fts", result->query.fts.toStdString()},
                    {"dated", result->query.interval.has_value()}};
    out["scope"] = result->scope.rawValue().toStdString();
    out["widened"] = {{"date", result->widened.date},
                      {"scope", result->widened.scope},
                      {"phrase", result->widened.phrase}};
    Json hits = Json::array();
    for (const PassageHit& hit : result->hits)
        hits.push_back({{"document", hit.documentID.toString(QUuid::WithoutBraces).toStdString()},
                        {"title", hit.title.toStdString()},
                        {"block", hit.block},
                        {"score", hit.match},
                        {"coverage", hit.coverage},
                        {"note", hit.isNote()}});
    out["hits"] = hits;
    Json absent = Json::array();
    for (const QString& word : result->absent)
        absent.push_back(word.toStdString());
    out["absent"] = absent;
    out["close"] = result->isClose();
    return out;
}

int usage() {
    std::cerr << "usage: library_search FOLDER QUERY [--scope library|read] [--limit N]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) return usage();
    PassageSearch::Scope scope = PassageSearch::Scope::library;
    int limit = 80;
    for (qsizetype index = 3; index + 1 < arguments.size(); index += 2) {
        if (arguments[index] == "--scope") {
            auto parsed = PassageSearch::Scope::fromRawValue(arguments[index + 1]);
            if (!parsed) return usage();
            scope = *parsed;
        } else if (arguments[index] == "--limit") {
            bool ok = false;
            limit = arguments[index + 1].toInt(&ok);
            if (!ok || limit < 0) return usage();
        } else {
            return usage();
        }
    }
    try {
        auto store = LibraryStore::inDirectory(arguments[1]);
        const auto result = store->searchPassages(arguments[2], scope, limit, systemNow(),
                                                  Calendar{"UTC", "en_US"});
        std::cout << resultJson(result).dump(1) << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
