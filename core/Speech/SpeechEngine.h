#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <functional>
#include <vector>

namespace lumera {

// A voice that speaks a list of texts one after another, telling which word of which text it
// is about to say and when everything has been said. Callbacks come on the main thread.
class SpeechEngine {
public:
    // The index of the text in the list given to speak() and the word's range in that text.
    using WordAction = std::function<void(int index, TextRange range)>;
    using FinishAction = std::function<void()>;

    virtual ~SpeechEngine() = default;

    WordAction onWord;
    FinishAction onFinish;

    // Stops whatever is being spoken and speaks `texts` instead.
    virtual void speak(const std::vector<QString>& texts) = 0;
    // Stops at once; no finish follows and later word reports are dropped.
    virtual void stop() = 0;
};

} // namespace lumera
