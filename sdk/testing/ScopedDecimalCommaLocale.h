// Test helper: makes the global C++ locale write and read numbers with a decimal comma and '.' groups,
// as a culture that formats numbers differently would, and restores the previous locale on scope exit.
#pragma once

#include <locale>
#include <string>

namespace Zorv::Ostrel::Testing {

class ScopedDecimalCommaLocale {
public:
    ScopedDecimalCommaLocale()
        : _saved(std::locale::global(std::locale(std::locale::classic(), new CommaNumbers))) {}
    ~ScopedDecimalCommaLocale() { std::locale::global(_saved); }
    ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
    ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;

private:
    class CommaNumbers : public std::numpunct<char> {
    protected:
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    std::locale _saved;
};

}  // namespace Zorv::Ostrel::Testing
