#include "Library/Projects/SourceFreshness.h"

#include "Model/DateText.h"
#include "Platform/FileName.h"
#include "Platform/FileStat.h"

namespace lumera {

using Case = SourceFreshness::State::Case;

SourceFreshness::State SourceFreshness::check(const Source& source) {
    if (source.kind == Source::Kind::web) return State::notChecked();
    if (source.kind == Source::Kind::file && source.url && source.url->isLocalFile() &&
        source.record)
        return check(FileName::path(*source.url), *source.record);
    return State::none();
}

SourceFreshness::State SourceFreshness::check(const QString& file, const SourceRecord& record) {
    const std::optional<FileStat> stat = FileStat::of(file);
    if (!stat) return FileStat::isMissing(file) ? State::gone() : State::unknown();
    // Equal size and time are taken on trust: the bytes are not read.
    if (record.size == stat->size && record.modified == stat->modified) return State::current();
    std::optional<QString> hash = SourceRecord::hashOf(file);
    if (!hash) return State::unknown();
    if (record.hash == hash) return State::current();
    return State::changed(std::move(*hash));
}

std::optional<QString> SourceFreshness::line(const State& state, const Source& source,
                                             const Calendar& calendar) {
    const QString date =
        source.record ? DateText::format(source.record->at, "MMMd", calendar) : QString();
    const auto dated = [&](const char* before) {
        return date.isEmpty() ? QString() : QString::fromLatin1(before) + date;
    };
    switch (state.which) {
    case Case::current:
        return QStringLiteral("File unchanged since import");
    case Case::changed:
        return QStringLiteral("File changed since the import") + dated(" on ");
    case Case::gone:
        return QStringLiteral("File gone. Imported") + dated(" ");
    case Case::unknown:
        return QStringLiteral("File not reachable");
    case Case::notChecked:
        return QStringLiteral("Link. Saved") + dated(" ") + QStringLiteral(", not checked since");
    case Case::none:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace lumera
