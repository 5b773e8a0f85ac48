#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace zyr::test
{
    // For the life of the object the whole process formats numbers the way a host with a
    // decimal-comma locale makes it: the global C++ locale writes "," as the decimal point and "."
    // between groups of three digits (a facet of our own, so no installed locale is needed), and the
    // C locale becomes a comma locale when one is installed. Both come back at the end.
    class ScopedCommaLocale
    {
    public:
        ScopedCommaLocale()
        {
            std::locale::global (std::locale (std::locale::classic(), new CommaPunctuation));

            for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                      "it_IT.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8" })
            {
                if (std::setlocale (LC_ALL, name) != nullptr)
                {
                    cLocaleName = name;
                    break;
                }
            }
        }

        ~ScopedCommaLocale()
        {
            std::locale::global (previousGlobal);
            std::setlocale (LC_ALL, previousC.c_str());
        }

        // The C locale set, or null when none with a decimal comma is installed here.
        const char* cLocaleName = nullptr;

    private:
        struct CommaPunctuation : std::numpunct<char>
        {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };

        static std::string currentC()
        {
            const char* name = std::setlocale (LC_ALL, nullptr);
            return name != nullptr ? name : "C";
        }

        const std::locale previousGlobal;
        const std::string previousC = currentC();

        ScopedCommaLocale (const ScopedCommaLocale&) = delete;
        ScopedCommaLocale& operator= (const ScopedCommaLocale&) = delete;
    };
}
