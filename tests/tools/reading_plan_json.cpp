// Prints the reading plan of a stored document as JSON, for tests and outside checks:
//   reading_plan_json [FILE]     (no FILE, or "-", reads standard input)
// The plan is built with the default options and the document's own section plan.

#include "Model/Document.h"
#include "Model/JsonCoding.h"
#include "Reading/ReadingPlan.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

using namespace lumera;

namespace {

Json range(qsizetype location, qsizetype length) {
    return Json{{"location", location}, {"length", length}};
}

// Gives a two-element array, lower then upper, where range() gives an object with a location and a
// length. The second number here is a bound and not a count.
Json indices(const IndexRange& range) {
    return Json::array({range.lower, range.upper});
}

// One sentence or section a line, so that two plans compare line by line.
void printList(std::ostream& out, const char* name, const std::vector<Json>& entries, bool last) {
    // Separators go before an entry, not after it, so no comma trails the final one. Two entries
    // print as the opening bracket, two indented lines with a comma after the first, and a closing
    // bracket on its own line; an empty list closes on the same line as []. The last flag leaves
    // out the comma after the whole list.
    out << " \"" << name << "\": [";
    for (size_t i = 0; i < entries.size(); ++i)
        out << (i ? ",\n  " : "\n  ") << JsonCoding::compact(entries[i]);
    out << (entries.empty() ? "]" : "\n ]") << (last ? "\n" : ",\n");
}

// The outer object is written by hand to control its line breaks, while the entries are built as
// Json and go through JsonCoding::compact, which takes care of quoting titles and ids.
void printPlan(std::ostream& out, const ReadingPlan& plan) {
    std::vector<Json> sentences;
    for (const auto& sentence : plan.sentences)
        sentences.push_back(
            {{"id", sentence.id().toStdString()},
             {"block", plan.document.blocks[size_t(sentence.block)].id.toStdString()},
             {"range", range(sentence.range.location, sentence.range.length)},
             {"tokens", indices(sentence.tokens)}});
    std::vector<Json> sections;
    for (const auto& section : plan.sections) {
        Json entry{{"tokens", indices(section.tokens)}};
        // A section without a title gets an explicit null, so the key is present in every section
        // entry.
        entry["title"] = section.title ? Json(section.title->toStdString()) : Json(nullptr);
        entry["wordCount"] = section.wordCount;
        // This flag belongs to the whole plan, so it has the same value in all sections.
        entry["planned"] = plan.isPlanned;
        sections.push_back(std::move(entry));
    }
    out << "{\n \"tokenCount\": " << plan.tokens.size() << ",\n \"wordCount\": " << plan.wordCount()
        << ",\n \"isPlanned\": " << (plan.isPlanned ? "true" : "false") << ",\n";
    printList(out, "sentences", sentences, false);
    printList(out, "sections", sections, true);
    out << "}\n";
}

// Returns false only when the named file does not open, and then leaves text untouched. Empty
// input counts as success and gives an empty string, which is left to the JSON parsing to judge.
// Files are opened in binary so that line endings arrive unaltered.
bool readAll(const std::string& path, std::string& text) {
    std::stringstream buffer;
    if (path == "-") {
        buffer << std::cin.rdbuf();
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) return false;
        buffer << file.rdbuf();
    }
    text = buffer.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: reading_plan_json [FILE]\n";
        return 2;
    }
    const std::string path = argc == 2 ? argv[1] : "-";
    const std::string shown = path == "-" ? "standard input" : path;
    std::string text;
    if (!readAll(path, text)) {
        std::cerr << "reading_plan_json: cannot read " << shown << "\n";
        return 1;
    }
    // Declared outside the try because the plan is built from it afterwards.
    Document document;
    try {
        document = JsonCoding::decode<Document>(JsonCoding::parse(text));
    } catch (const std::exception& error) {
        std::cerr << "reading_plan_json: " << shown
                  << " is not a readable document: " << error.what() << "\n";
        return 1;
    }
    // The document is moved into the plan, so from here on it must be read through plan.document,
    // as printPlan does.
    const ReadingPlan plan(std::move(document), {}, true);
    printPlan(std::cout, plan);
    return 0;
}
