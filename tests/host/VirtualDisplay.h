#pragma once

#include <juce_core/juce_core.h>

namespace zyr::host
{
    // Points DISPLAY at an X server of the test process's own (Xvfb, on a display number it picks
    // itself), started on the first call and ended with the process, and makes JUCE treat the
    // program as an application. Call it before anything in the process opens a window. Returns
    // an empty string, or why there is no display.
    juce::String useVirtualDisplay();
}
