#pragma once

#include <cstdint>

namespace lumera {

// Reads of the store run on the pool and may finish out of order. A model takes a ticket as
// a read starts and applies what came back only while no later read has started, so an
// earlier read that finished late cannot take back what a later one found.
class LatestRead {
public:
    using Ticket = std::uint64_t;
    Ticket start() { return ++started_; }
    bool isLatest(Ticket ticket) const { return ticket == started_; }

private:
    Ticket started_ = 0;
};

} // namespace lumera
