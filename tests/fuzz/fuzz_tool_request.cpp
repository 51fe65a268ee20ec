// One request to the loopback tool server: the HTTP head and body as received, and the body
// as a JSON-RPC message to a library tool session. Every answer is JSON; nothing throws.
#include "FuzzCheck.h"
#include "Quiz/HTTPRequest.h"
#include "Quiz/QuizLibrary.h"

using namespace lumera;
using namespace lumera::fuzz;

namespace {

QuizTest::SmallLibrary& library() {
    // Made once for the run and closed at its end, which also takes its folder away.
    static QuizTest::SmallLibrary made;
    return made;
}

void answer(const QByteArray& body) {
    const auto reply = library().session(LibraryToolSession::Scope::library())->handle(body);
    if (reply) require(!Json::parse(reply->begin(), reply->end(), nullptr, false).is_discarded());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    const QByteArray received = bytes(data, size);
    const HTTPRequest::Parsed parsed = HTTPRequest::parse(received);
    if (parsed.request) {
        require(parsed.head && parsed.head->path == parsed.request->path);
        answer(parsed.request->body);
    }
    answer(received);
    return 0;
}
