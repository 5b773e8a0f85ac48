#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// The one reader of decimal numbers that come from outside (host states, slot blobs, preset files,
// typed values). It reads the same whatever the process's C and C++ locales are, and no text,
// however long its digits or its exponent, makes it overflow.
namespace detail
{
    // Reads text that is, in full: an optional "+" or "-"; digits with at most one "." among them,
    // at least one digit in all; and, when exponents are allowed, "e" or "E", an optional sign and
    // at least one digit. False for any other text (no white space, no letters, no comma). A
    // magnitude beyond the range of a double reads as an infinity of its sign, one below the
    // smallest denormal as a zero of its sign.
    bool readDecimal (const char* text, size_t numBytes, bool allowExponent, double& out) noexcept;

    bool readDecimal (const juce::String& text, bool allowExponent, double& out);
}
