#include "engine/DecimalText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace detail
{
    namespace
    {
        bool isDigit (char c) { return c >= '0' && c <= '9'; }

        // Far beyond any exponent a double can reach, and far from overflowing when digits add to it.
        constexpr std::int64_t exponentCap = 1'000'000'000'000;
    }

    bool readDecimal (const char* text, size_t numBytes, bool allowExponent, double& out) noexcept
    {
        if (text == nullptr)
            return false;

        const char* p = text;
        const char* const end = text + numBytes;

        // std::from_chars takes a "-" but no "+".
        const char* const number = p != end && *p == '+' ? p + 1 : p;
        const bool negative = p != end && *p == '-';

        if (p != end && (*p == '+' || *p == '-'))
            ++p;

        // Where the first significant digit sits, to tell an overflow from an underflow: the
        // number of integer digits from the first non-zero one, or the zeros after the point.
        std::int64_t integerDigits = 0, fractionZeros = 0, digits = 0;
        bool significant = false;

        for (; p != end && isDigit (*p); ++p, ++digits)
        {
            if (significant || *p != '0')
            {
                significant = true;
                ++integerDigits;
            }
        }

        if (p != end && *p == '.')
        {
            for (++p; p != end && isDigit (*p); ++p, ++digits)
            {
                if (! significant)
                {
                    if (*p == '0')
                        ++fractionZeros;
                    else
                        significant = true;
                }
            }
        }

        if (digits == 0)
            return false;

        std::int64_t exponent = 0;

        if (allowExponent && p != end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            const bool negativeExponent = p != end && *p == '-';

            if (p != end && (*p == '+' || *p == '-'))
                ++p;

            if (p == end || ! isDigit (*p))
                return false;

            for (; p != end && isDigit (*p); ++p)
                if (exponent < exponentCap)
                    exponent = exponent * 10 + (*p - '0');

            if (negativeExponent)
                exponent = -exponent;
        }

        if (p != end)
            return false;

        double value = 0.0;
        const auto [last, error] = std::from_chars (number, end, value, std::chars_format::general);

        if (error == std::errc() && last == end)
        {
            out = value;
            return true;
        }

        if (error != std::errc::result_out_of_range)
            return false;

        // The value lies between 10^magnitude and 10^(magnitude + 1).
        const auto magnitude = (integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1)) + exponent;
        const double size = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        out = negative ? -size : size;
        return true;
    }

    bool readDecimal (const juce::String& text, bool allowExponent, double& out)
    {
        return readDecimal (text.toRawUTF8(), text.getNumBytesAsUTF8(), allowExponent, out);
    }
}
