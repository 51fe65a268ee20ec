// Makes the statements a new library runs, as the program is built:
//   make_library_schema OUTPUT
// runs the schema steps on an empty database in memory and writes what they leave there to
// OUTPUT, a source that defines LibrarySchema::made. OUTPUT is left as it is when it holds that
// already, so that nothing is compiled again. Fails, writing nothing, when the statements would
// not make the same again or the steps leave something that depends on when they run.

#include "Library/Store/LibrarySchema.h"
#include "Library/Store/LibrarySchemaStatements.h"
#include "Library/Store/SQLiteDatabase.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace lumera;

namespace {

// Runs every schema step on a fresh in-memory database, one per call, so two results share
// nothing. `steps` receives the number of steps run, which the generated source later checks
// against the current version.
std::unique_ptr<SQLiteDatabase> stepped(std::size_t& steps, Date at) {
    auto db = std::make_unique<SQLiteDatabase>(QStringLiteral(":memory:"));
    db->execute("PRAGMA foreign_keys = ON");
    // The clock handed to the steps gives the same instant each time it is asked, so whatever
    // differs between two runs here comes from `at`.
    const auto all = LibrarySchema::migrations([at] { return at; });
    steps = all.size();
    // All steps share one transaction: one that throws rolls back the lot, and the exception ends
    // the run in main.
    db->write([&] {
        for (const auto& step : all)
            step(*db);
    });
    return db;
}

// `text` as C++ string literals, a line each.
std::string literal(const std::string& text, const char* indent) {
    // The loop would produce nothing for empty text, leaving a gap between the commas of the
    // generated initializer.
    if (text.empty()) return std::string(indent) + "\"\"";
    std::string out;
    std::string line;
    // Ends one literal and starts the next on a new line. The compiler joins neighbouring
    // literals, so "a\nb" written as "a\n" and "b" is still one string.
    const auto flush = [&] {
        out += (out.empty() ? "" : "\n") + std::string(indent) + "\"" + line + "\"";
        line.clear();
    };
    for (char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '"':
            line += "\\\"";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            flush();
            break;
        default:
            // Always three octal digits, the most an octal escape can take, so a digit that
            // follows is not drawn into it: byte 1 before '7' becomes \0017. The cast keeps bytes
            // from 0x80 up, negative where char is signed, out of this branch, and they are copied
            // as they are.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\%03o",
                              unsigned(static_cast<unsigned char>(c)));
                line += escaped;
            } else {
                line += c;
            }
        }
    }
    // Text that ends in a newline was flushed there already; only an unfinished last line is left.
    if (!line.empty()) flush();
    return out;
}

// Writes the step count into a static_assert, so the generated source stops compiling once
// currentVersion no longer equals the number of steps it was made from.
std::string source(const LibrarySchema::Statements& statements, std::size_t steps) {
    std::ostringstream out;
    out << "// Made by make_library_schema from what the schema steps leave in an empty database:\n"
           "// a new library runs it instead of the steps. Not to be edited.\n"
           "#include \"Library/Store/LibrarySchema.h\"\n"
           "#include \"Library/Store/LibrarySchemaStatements.h\"\n\n"
           "static_assert(lumera::LibrarySchema::currentVersion == "
        << steps
        << ",\n              \"the statements were made by another list of steps\");\n\n"
           "const lumera::LibrarySchema::Statements& lumera::LibrarySchema::made() {\n"
           "    static const Statements statements{\n"
        << literal(statements.schema, "        ") << ",\n        {";
    for (const std::string& option : statements.options)
        out << "\n" << literal(option, "            ") << ",";
    out << (statements.options.empty() ? "" : "\n        ") << "},\n"
        << literal(statements.rows, "        ") << "};\n"
        << "    return statements;\n}\n";
    return out.str();
}

// Binary mode keeps the comparison with the new text byte for byte. A file that cannot be opened
// reads as empty, which never equals generated text, so it is written again.
std::string held(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    try {
        std::size_t steps = 0;
        const auto once = stepped(steps, Date::fromUnixSeconds(1.7e9));
        // The same steps at a different time: a stored timestamp or a value derived from the clock
        // shows up as a difference in contents.
        const auto later = stepped(steps, Date::fromUnixSeconds(1.8e9));
        if (LibrarySchema::contents(*once) != LibrarySchema::contents(*later)) {
            std::fprintf(stderr,
                         "%s: the steps leave in an empty library what depends on the "
                         "time they run at, which no statement made now can hold\n",
                         argv[0]);
            return 1;
        }
        const std::string made = source(LibrarySchema::statementsOf(*once), steps);
        const std::filesystem::path output(argv[1]);
        if (std::filesystem::exists(output) && held(output) == made) return 0;
        std::filesystem::create_directories(output.parent_path());
        const std::filesystem::path written = output.string() + ".new";
        {
            // The inner scope closes the stream before the rename. Flushing first brings a failed
            // write to light while OUTPUT still has its old content.
            std::ofstream out(written, std::ios::binary | std::ios::trunc);
            out << made;
            if (!out.flush()) throw std::runtime_error("cannot write " + written.string());
        }
        // The new text was written in full beside OUTPUT, so the rename replaces it in one step
        // and a failed run does not leave it half written.
        std::filesystem::rename(written, output);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
