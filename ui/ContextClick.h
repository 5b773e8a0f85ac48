#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The second, context click: the right button or Ctrl. JUCE's pop-up-menu modifier includes Ctrl
// only on macOS, so both are tested here.
inline bool isContextClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}
