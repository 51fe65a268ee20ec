// Imports one file as the application would and prints the document, for tests and outside
// checks:  import_file FILE   → {"document": <stored JSON>, "plan": {...}} on standard output.
// An HTML file (".html", ".htm") is read the way captured HTML is, without plain text.
// An import that fails prints its sentence on standard error and exits with status 1.

#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/JsonCoding.h"
#include "Reading/ReadingPlan.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <iostream>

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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: import_file FILE\n";
        return 2;
    }
    try {
        Document document = imported(QString::fromLocal8Bit(argv[1]));
        ReadingPlan plan(document, ReadingPlan::Options{}, true);
        Json shown = Json::object();
        shown["document"] = JsonCoding::encode(document);
        Json summary = Json::object();
        summary["tokenCount"] = plan.tokens.size();
        summary["wordCount"] = plan.wordCount();
        summary["sentenceCount"] = plan.sentences.size();
        Json sections = Json::array();
        for (const auto& section : plan.sections) {
            Json entry{{"tokens", Json::array({section.tokens.lower, section.tokens.upper})},
                       {"wordCount", section.wordCount}};
            entry["title"] = section.title ? Json(section.title->toStdString()) : Json(nullptr);
            sections.push_back(std::move(entry));
        }
        summary["sections"] = std::move(sections);
        shown["plan"] = std::move(summary);
        std::cout << shown.dump(1) << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
