#pragma once

#include <cstdint>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Left and right in lanes 0 and 1 of one 128-bit register (lanes 2 and 3 ride along unused), so
// one instruction serves both channels. Every operation is the plain IEEE one in the order the
// scalar code would do it, which keeps the stereo chain bit-identical to a per-channel one.
// GCC and Clang vector extensions: SSE2 on x86-64, NEON on ARM.
namespace zyr::simd
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = int32_t __attribute__ ((vector_size (16)));
    using Double2 = double __attribute__ ((vector_size (16)));
    using Long2 = int64_t __attribute__ ((vector_size (16)));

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

    inline Double2 splat2 (double v) { return Double2 { v, v }; }

    // Lanes 0 and 1 widened to double and back (lanes 2 and 3 of the result are 0).
    inline Double2 lowPairToDouble (Float4 x)
    {
#if defined(__SSE2__)
        return (Double2) _mm_cvtps_pd ((__m128) x);
#else
        return Double2 { (double) x[0], (double) x[1] };
#endif
    }

    inline Float4 doubleToLowPair (Double2 d)
    {
#if defined(__SSE2__)
        return (Float4) _mm_cvtpd_ps ((__m128d) d);
#else
        return Float4 { (float) d[0], (float) d[1], 0.0f, 0.0f };
#endif
    }

    // tanh of lanes 0 and 1 in double, rounded once: within half a float ulp of the exact value
    // over the whole float range, at a fraction of the cost of two calls to tanhf.
    // With e^(2|x|) = s (E + O) / (E - O), s = 2^k, and E, O the even and odd parts of the [4/4]
    // Pade approximant of e^r (|r| <= ln 2 / 2, relative error below 3e-12):
    // tanh |x| = ((s - 1) E + (s + 1) O) / ((s + 1) E + (s - 1) O), which never cancels near 0.
    inline Float4 tanh2 (Float4 x)
    {
        const Double2 d = lowPairToDouble (x);
        Double2 a = (Double2) ((Long2) d & ~(Long2) splat2 (-0.0));
        a = a > splat2 (20.0) ? splat2 (20.0) : a; // tanh (20) rounds to 1; a NaN passes through

        const Double2 y = a + a;
        const Double2 shifter = splat2 (6755399441055744.0); // 1.5 x 2^52: adding it rounds to an integer
        const Double2 kShifted = y * splat2 (1.4426950408889634) + shifter;
        const Double2 k = kShifted - shifter;
        const Double2 r = y - k * splat2 (0.6931471805599453); // k <= 29: the rounding of k ln 2 is far below need
        const Double2 r2 = r * r;
        const Double2 even = splat2 (1.0) + r2 * (splat2 (3.0 / 28.0) + r2 * splat2 (1.0 / 1680.0));
        const Double2 odd = r * (splat2 (0.5) + r2 * splat2 (1.0 / 84.0));

        const Long2 kInt = (Long2) kShifted - (Long2) shifter;
        const Double2 s = (Double2) ((kInt + 1023) << 52);
        const Double2 sMinus = s - splat2 (1.0);
        const Double2 sPlus = s + splat2 (1.0);
        const Double2 t = (sMinus * even + sPlus * odd) / (sPlus * even + sMinus * odd);

        return doubleToLowPair ((Double2) ((Long2) t | ((Long2) d & (Long2) splat2 (-0.0))));
    }
}
