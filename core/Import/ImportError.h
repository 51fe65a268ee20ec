#pragma once

#include "Platform/Error.h"

#include <QString>

namespace lumera {

// How an import ends when it yields no document. what() is the sentence the reader sees.
class ImportError : public Error {
public:
    // `protected_` carries a trailing underscore only because `protected` is a C++ keyword.
    enum class Case { unsupported, unreadable, empty, protected_, tooLarge, tooLong };

    ImportError(Case which, QString payload);

    // The file's extension, lowercased.
    static ImportError unsupported(const QString& extension) {
        return {Case::unsupported, extension};
    }
    // The file's name with its extension, or the path of a package part.
    static ImportError unreadable(const QString& name) { return {Case::unreadable, name}; }
    static ImportError empty() { return {Case::empty, {}}; }
    static ImportError protected_() { return {Case::protected_, {}}; }
    static ImportError tooLarge() { return {Case::tooLarge, {}}; }
    static ImportError tooLong() { return {Case::tooLong, {}}; }

    Case which() const { return which_; }
    const QString& payload() const { return payload_; }
    QString errorDescription() const { return QString::fromUtf8(what()); }

    static QString sentence(Case which, const QString& payload);

    friend bool operator==(const ImportError& a, const ImportError& b) {
        return a.which_ == b.which_ && a.payload_ == b.payload_;
    }

private:
    Case which_;
    QString payload_; // empty for the cases without one
};

} // namespace lumera
