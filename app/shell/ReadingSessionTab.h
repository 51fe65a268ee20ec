#pragma once

#include "shell/HubSeam.h"

#include <memory>

namespace lumera {

class HubSession;
class ReadingTab;

// The app model's handle on a hub tab that is a real reading session: what the library
// hands a tab (section reads, highlights, plans, the read and mark actions) goes straight
// to the session. None when the tab is not a reading session.
std::unique_ptr<ReaderTab> readingSessionTab(const std::shared_ptr<HubSession>& session);

} // namespace lumera
