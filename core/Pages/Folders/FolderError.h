#pragma once

#include "Platform/Error.h"

#include <QString>

namespace lumera {

// Why a folder cannot be linked. what() is the sentence the reader sees.
class FolderError : public Error {
public:
    enum class Case { tooBroad, notLocal, notFound, notReachable, notAFolder, notAllowed, empty };

    FolderError(Case which, QString reason = {});

    // `reason` is one of FolderCheck's sentences for a folder that holds too much.
    static FolderError tooBroad(const QString& reason) { return {Case::tooBroad, reason}; }
    static FolderError notLocal() { return {Case::notLocal}; }
    static FolderError notFound() { return {Case::notFound}; }
    static FolderError notReachable() { return {Case::notReachable}; }
    static FolderError notAFolder() { return {Case::notAFolder}; }
    static FolderError notAllowed() { return {Case::notAllowed}; }
    static FolderError empty() { return {Case::empty}; }

    Case which() const { return which_; }
    const QString& reason() const { return reason_; }

    static QString sentence(Case which, const QString& reason);

    friend bool operator==(const FolderError& a, const FolderError& b) {
        return a.which_ == b.which_ && a.reason_ == b.reason_;
    }

private:
    Case which_;
    QString reason_; // empty but for tooBroad
};

} // namespace lumera
