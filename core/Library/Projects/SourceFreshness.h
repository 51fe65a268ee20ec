#pragma once

#include "Model/Source.h"
#include "Model/SourceRecord.h"
#include "Platform/Calendar.h"

#include <QString>
#include <optional>

namespace lumera {

// Whether the file a document was imported from is still as it was. Keeps no state; reads
// the disk only.
struct SourceFreshness {
    struct State {
        enum class Case { changed, current, gone, unknown, notChecked, none };
        Case which = Case::none;
        QString hash; // SHA-256 of the current bytes, for `changed` only

        static State changed(QString hash) { return {Case::changed, std::move(hash)}; }
        static State current() { return {Case::current, {}}; }
        static State gone() { return {Case::gone, {}}; }
        static State unknown() { return {Case::unknown, {}}; }
        static State notChecked() { return {Case::notChecked, {}}; }
        static State none() { return {Case::none, {}}; }

        // The states the reader is warned about.
        bool isFlag() const { return which == Case::changed || which == Case::gone; }

        friend bool operator==(const State&, const State&) = default;
    };

    // A web source is never fetched; a file source is checked when it has its file and stamp.
    static State check(const Source& source);
    // The file against its stamp; its bytes are hashed only when size or time differ.
    static State check(const QString& file, const SourceRecord& record);
    // The line of the document's facts, dated by the source's stamp; none for `none`.
    static std::optional<QString> line(const State& state, const Source& source,
                                       const Calendar& calendar);
};

} // namespace lumera
