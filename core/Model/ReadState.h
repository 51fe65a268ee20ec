#pragma once

#include "Model/Date.h"
#include "Platform/Calendar.h"

#include <QString>
#include <array>
#include <optional>

namespace lumera {

// How far the reader has got with a document or a section.
class ReadState {
public:
    enum Value { unread, imported, saved, opened, skimmed, read };
    static constexpr std::array<Value, 6> allCases{unread, imported, saved, opened, skimmed, read};

    constexpr ReadState(Value value) : value_(value) {}
    static std::optional<ReadState> fromRawValue(const QString& text);

    Value value() const { return value_; }
    QString rawValue() const;
    QString title() const;
    // The title, then a space and the short date when there is a date.
    QString line(const std::optional<Date>& date, const Date& now, const Calendar& calendar) const;
    // Day and abbreviated month in the locale's order, with the year when it is not now's.
    static QString shortDate(const Date& date, const Date& now, const Calendar& calendar);

    friend bool operator==(ReadState, ReadState) = default;

private:
    Value value_;
};

} // namespace lumera
