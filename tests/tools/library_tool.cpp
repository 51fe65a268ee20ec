// Saves documents into a library and prints what it holds, for tests and outside checks:
//   library_tool save SUPPORT_FOLDER [FILE]   store the Document JSON (stdin when no FILE or "-")
//   library_tool show SUPPORT_FOLDER ID       print {"document": ..., "summary": ...}
//   library_tool list SUPPORT_FOLDER          print the summaries, one per line
//   library_tool forget SUPPORT_FOLDER DOCUMENT_ID             forget a document everywhere
//   library_tool forget-highlight SUPPORT_FOLDER HIGHLIGHT_ID  forget a highlight everywhere
//   library_tool backup SUPPORT_FOLDER        make a dated copy and print its path
// Forgetting prints {"cleaned": N, "removed": N, "unreachable": N} for the dated copies.
// The library is "library.sqlite" inside SUPPORT_FOLDER, made when missing.

#include "Library/LibraryStore.h"
#include "Model/JsonCoding.h"
#include "Platform/WaitingPool.h"

#include <fstream>
#include <iostream>
#include <sstream>

using namespace lumera;

namespace {

Json summaryJson(const LibrarySummary& summary) {
    Json object = Json::object();
    JsonCoding::put(object, "id", summary.id);
    JsonCoding::put(object, "title", summary.title);
    JsonCoding::put(object, "source", summary.source);
    JsonCoding::put(object, "createdAt", summary.createdAt);
    object["wordCount"] = summary.wordCount;
    object["tokenCount"] = summary.tokenCount;
    object["position"] = summary.position;
    object["wordsRead"] = summary.wordsRead;
    JsonCoding::putOptional(object, "lastOpenedAt", summary.lastOpenedAt);
    JsonCoding::putOptional(object, "finishedAt", summary.finishedAt);
    object["hasSectionPlan"] = summary.hasSectionPlan;
    object["blocksHash"] = summary.blocksHash.toStdString();
    object["readState"] = summary.read.state().rawValue().toStdString();
    object["notes"] = summary.notes;
    return object;
}

std::string readInput(const char* path) {
    std::stringstream buffer;
    if (!path || std::string(path) == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) throw Error(std::string("cannot read ") + path);
        buffer << file.rdbuf();
    }
    return buffer.str();
}

int usage() {
    std::cerr << "usage: library_tool save FOLDER [FILE] | show FOLDER ID | list FOLDER | "
                 "forget FOLDER ID | forget-highlight FOLDER ID | backup FOLDER\n";
    return 2;
}

void print(const ForgetReport& report) {
    Json shown = Json::object();
    shown["cleaned"] = report.cleaned;
    shown["removed"] = report.removed;
    shown["unreachable"] = report.unreachable;
    std::cout << JsonCoding::compact(shown) << "\n";
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    if (argc < 3) return usage();
    std::string command = argv[1];
    auto store = LibraryStore::inDirectory(QString::fromLocal8Bit(argv[2]));
    try {
        if (command == "save") {
            Document document = Document::fromJson(readInput(argc > 3 ? argv[3] : nullptr));
            store->save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
            std::cout << JsonCoding::uuidText(document.id).toStdString() << "\n";
        } else if (command == "show" && argc > 3) {
            QUuid id = JsonCoding::decode<QUuid>(Json(argv[3]));
            auto entry = store->loadEntry(id);
            auto summary = store->summary(id);
            if (!entry || !summary) {
                std::cerr << "no document " << argv[3] << "\n";
                return 1;
            }
            Json shown = Json::object();
            shown["document"] = JsonCoding::encode(entry->document);
            shown["summary"] = summaryJson(*summary);
            std::cout << shown.dump(1) << "\n";
        } else if (command == "list") {
            for (const auto& summary : store->summaries())
                std::cout << JsonCoding::compact(summaryJson(summary)) << "\n";
        } else if ((command == "forget" || command == "forget-highlight") && argc > 3) {
            QUuid id = JsonCoding::decode<QUuid>(Json(argv[3]));
            print(command == "forget" ? store->forgetDocument(id) : store->forgetIdea(id));
        } else if (command == "backup") {
            std::cout << store->backUp().url.toStdString() << "\n";
        } else {
            return usage();
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
