#pragma once

#include "Platform/Error.h"
#include "Platform/ListPhrase.h"

#include <QString>
#include <exception>
#include <vector>

namespace lumera {

// Every way a model call can fail besides the transport, with the sentence the reader sees.
class ModelError : public Error {
public:
    enum class Kind { http, malformed, notSignedIn, cli, missingAPIKey, refused, truncated };

    static ModelError http(int status, const QString& message);
    static ModelError malformed(const QString& start);
    static ModelError notSignedIn(const QString& program);
    static ModelError cli(const QString& text);
    static ModelError missingAPIKey();
    static ModelError refused();
    static ModelError truncated();

    Kind kind;
    int status = 0; // http only
    QString text;   // the message, the start of the reply, the program's name or its text

    QString sentence() const { return QString::fromStdString(what()); }

    friend bool operator==(const ModelError& a, const ModelError& b) {
        return a.kind == b.kind && a.status == b.status && a.text == b.text;
    }

private:
    ModelError(Kind kind, int status, QString text, const QString& sentence);
};

// Text that looks like it holds credentials, held back before anything was sent.
class SecretHeld : public Error {
public:
    explicit SecretHeld(std::vector<QString> kinds);

    std::vector<QString> kinds; // each once, in the order first found

    // The kinds as one phrase in the reader's language ("A, B, and C").
    QString named() const;

    friend bool operator==(const SecretHeld& a, const SecretHeld& b) { return a.kinds == b.kinds; }
};

// Any failure of a model call as the one sentence the reader sees, and whether asking the
// same again later can help.
namespace ModelFailure {

QString message(const std::exception& error);
QString message(const std::exception_ptr& error);
bool isFinal(const std::exception& error);
bool isFinal(const std::exception_ptr& error);

} // namespace ModelFailure

} // namespace lumera
