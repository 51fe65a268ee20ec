#pragma once

#include <QString>
#include <array>

namespace lumera {

// The five screens of the first run, in order; stored by name under "setupStep".
enum class SetupStep { welcome, agents, page, capture, ready };

inline constexpr std::array<SetupStep, 5> allSetupSteps{SetupStep::welcome, SetupStep::agents,
                                                       SetupStep::page, SetupStep::capture,
                                                       SetupStep::ready};

namespace SetupSteps {

int index(SetupStep step);
QString rawValue(SetupStep step);
// The step of a stored name, by exact match; the welcome for any other text.
SetupStep fromRaw(const QString& name);

QString title(SetupStep step);
QString railLabel(SetupStep step);
// The sentence under the title; the ready step names the sample and its reading time.
QString text(SetupStep step, int sampleMinutes);

SetupStep back(SetupStep step);
SetupStep forward(SetupStep step);

// What a screen reader hears on arriving at a step.
QString announcement(SetupStep step);

} // namespace SetupSteps

} // namespace lumera
