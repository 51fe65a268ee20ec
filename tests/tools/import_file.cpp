// Imports one file as the application would and prints the document, for tests and outside
// checks:  import_file FILE   → {"document": <stored JSON>, "plan": {...}} on standard output.
// An import that fails prints its sentence on standard error and exits with status 1.

#include "Import/Importer.h"
#include "Model/JsonCoding.h"
#include "Reading/ReadingPlan.h"

#include <iostream>

using namespace lumera;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: import_file FILE\n";
        return 2;
    }
    try {
        Document document =
            Importer::loadDocument(QString::fromLocal8Bit(argv[1]), systemClock()).result();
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
