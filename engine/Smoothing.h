#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zyr
{
    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // A new target within float rounding of the current one is ignored, as in JUCE 8. JUCE 7.0.5
    // ignores only an exactly equal target, so a value one ulp away would restart a whole ramp.
    inline void setTargetUnlessClose (LinearSmoother& smoother, float newTarget) noexcept
    {
        const float old = smoother.getTargetValue();

        if (std::isfinite (old) && std::isfinite (newTarget))
        {
            const float diff = std::abs (newTarget - old);

            if (diff <= std::numeric_limits<float>::min()
                || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (newTarget), std::abs (old)))
                return;
        }
        else if (old == newTarget)
        {
            return;
        }

        smoother.setTargetValue (newTarget);
    }

    // Ramp length floor (seconds x rate) samples; current and target set to the start value.
    inline void resetSmoother (LinearSmoother& smoother, double sampleRate, double rampSeconds, float startValue) noexcept
    {
        smoother.reset (sampleRate, rampSeconds);
        smoother.setCurrentAndTargetValue (startValue);
    }
}
