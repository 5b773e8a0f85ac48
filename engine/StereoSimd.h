#pragma once

#include <cstdint>

// Left and right in lanes 0 and 1 of one 128-bit register (lanes 2 and 3 ride along unused), so
// one instruction serves both channels. Every operation is the plain IEEE one in the order the
// scalar code would do it, which keeps the stereo chain bit-identical to a per-channel one.
// GCC and Clang vector extensions: SSE2 on x86-64, NEON on ARM.
namespace zyr::simd
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = int32_t __attribute__ ((vector_size (16)));

    inline Float4 splat (float v) { return Float4 { v, v, v, v }; }
    inline Float4 pair (float left, float right) { return Float4 { left, right, 0.0f, 0.0f }; }

    inline Float4 abs (Float4 x) { return (Float4) ((Int4) x & 0x7fffffff); }

    // Zero where a lane is NaN or infinite.
    inline Float4 finiteOrZero (Float4 x) { return (x - x) == 0.0f ? x : 0.0f; }

    // Same result as juce::jlimit for lo <= hi, a NaN lane included; in this form the compiler
    // makes one minps and one maxps of it.
    inline Float4 limit (Float4 lo, Float4 hi, Float4 x)
    {
        const Float4 upper = hi < x ? hi : x;
        return upper < lo ? lo : upper;
    }

    inline Float4 max (Float4 a, Float4 b) { return a < b ? b : a; }

    // tanh of all four lanes (two stereo frames), within 2.5 float ulp of the exact value over
    // the whole float range (measured on every float up to 11; std::tanh on float: 2.2), with
    // one division for the four. tanh |x| = m / (m + 2), m = e^(2|x|) - 1 = 2^k (p + 1) - 1
    // = 2^k p + (2^k - 1), p = e^r - 1 by its Taylor series to r^7, |r| <= ln 2 / 2.
    inline Float4 tanh4 (Float4 x)
    {
        Float4 a = abs (x);
        a = a > 10.0f ? 10.0f : a; // tanh (10) rounds to 1; a NaN passes through

        const Float4 y = a + a;
        const Float4 shifter = splat (12582912.0f); // 1.5 x 2^23: adding it rounds to an integer
        const Float4 kShifted = y * 1.44269504f + shifter;
        const Float4 k = kShifted - shifter;
        // ln 2 in two parts, the first with few enough bits that k times it is exact (k <= 29).
        const Float4 r = (y - k * 0.693145751953125f) - k * 1.428606765330187e-6f;
        const Float4 p = r + r * r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f))))));

        const Int4 kInt = (Int4) kShifted - (Int4) shifter;
        const Float4 s = (Float4) ((kInt + 127) << 23);
        const Float4 m = s * p + (s - 1.0f);
        const Float4 t = m / (m + 2.0f);

        return (Float4) ((Int4) t | ((Int4) x & (Int4) splat (-0.0f)));
    }
}
