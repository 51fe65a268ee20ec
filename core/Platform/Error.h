#pragma once

#include <stdexcept>
#include <string>

namespace lumera {

// The one base of every error the reader may see: what() is the sentence to show.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace lumera
