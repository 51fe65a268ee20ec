#pragma once

#include <QString>
#include <exception>

namespace lumera {

// The sentence an error carries for the reader.
inline QString errorSentence(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return {};
    }
}

} // namespace lumera
