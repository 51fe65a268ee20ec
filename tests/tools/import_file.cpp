// Imports one file as the application would and prints the document, for tests and outside
// checks:  import_file FILE   → {"document": <stored JSON>, "plan": {...}} on standard output.
// An HTML file (".html", ".htm") is read the way captured HTML is, without plain text.
// An import that fails prints its sentence on standard error and exits with status 1.

#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/JsonCoding.h"
#include "Reading/ReadingPlan.h"
#include "Platform/WaitingPool.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <iostream>
#include <string_view>
#include <utility>

using namespace lumera;

namespace {

Document htmlDocument(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ImportError::unreadable(QFileInfo(path).fileName());
    const std::optional<QString> html = Importer::decode(file.readAll());
    if (!html) throw ImportError::unreadable(QFileInfo(path).fileName());
    Source source;
    source.kind = Source::Kind::file;
    source.url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return Importer::document(*html, std::nullopt, source, std::nullopt, systemClock());
}

Document imported(const QString& path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QStringLiteral("html") || extension == QStringLiteral("htm"))
        return htmlDocument(path);
    return Importer::loadDocument(path, systemClock()).result();
}

// Writes the value as `dump(1)` would at `depth` levels of nesting.
void writeNested(std::ostream& out, const Json& value, int depth) {
    const std::string text = value.dump(1);
    const std::string indent = "\n" + std::string(std::size_t(depth), ' ');
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out << std::string_view(text).substr(start, end - start) << indent;
    out << std::string_view(text).substr(start);
}

// The document as its stored JSON, one block at a time: the whole of a large document never
// stands as one JSON tree or one string.
void writeDocument(std::ostream& out, Document document) {
    const std::vector<Block> blocks = std::move(document.blocks).take();
    const Json rest = JsonCoding::encode(document);
    out << "{";
    bool first = true;
    for (const auto& [key, value] : rest.items()) {
        out << (first ? "\n  " : ",\n  ") << Json(key).dump() << ": ";
        first = false;
        if (key != "blocks") {
            writeNested(out, value, 2);
            continue;
        }
        if (blocks.empty()) {
            out << "[]";
            continue;
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            out << (i == 0 ? "[\n   " : ",\n   ");
            writeNested(out, JsonCoding::encode(blocks[i]), 3);
        }
        out << "\n  ]";
    }
    out << (first ? "}" : "\n }");
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    if (argc != 2) {
        std::cerr << "usage: import_file FILE\n";
        return 2;
    }
    try {
        Document document = imported(QString::fromLocal8Bit(argv[1]));
        Json summary = Json::object();
        {
            ReadingPlan plan(document, ReadingPlan::Options{}, true);
            summary["tokenCount"] = plan.tokens.size();
            summary["wordCount"] = plan.wordCount();
            summary["sentenceCount"] = plan.sentences.size();
            Json sections = Json::array();
            for (const auto& section : plan.sections) {
                Json entry{{"tokens", Json::array({section.tokens.lower, section.tokens.upper})},
                           {"wordCount", section.wordCount}};
                entry["title"] =
                    section.title ? Json(section.title->toStdString()) : Json(nullptr);
                sections.push_back(std::move(entry));
            }
            summary["sections"] = std::move(sections);
        }
        std::cout << "{\n \"document\": ";
        writeDocument(std::cout, std::move(document));
        std::cout << ",\n \"plan\": ";
        writeNested(std::cout, summary, 1);
        std::cout << "\n}\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
