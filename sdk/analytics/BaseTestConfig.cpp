/*
 * Builds two tables from operator text to comparison, one over double and one over
 * System::DateTime, both from one template, each on the first call of its accessor.
 */
#include "sdk/analytics/BaseTestConfig.h"

namespace Zorv::Ostrel::GameData::Internal {

namespace {

// T must supply all six operators; the first argument is the left operand, so "<" with (1.5, 2.0)
// gives true.
template <class Table, class T>
Table MakeOperators() {
    Table table;
    table.Add(std::string("<"), [](const T& a, const T& b) { return a < b; });
    table.Add(std::string("<="), [](const T& a, const T& b) { return a <= b; });
    table.Add(std::string(">"), [](const T& a, const T& b) { return a > b; });
    table.Add(std::string(">="), [](const T& a, const T& b) { return a >= b; });
    // For double this is exact equality, with no tolerance.
    table.Add(std::string("=="), [](const T& a, const T& b) { return a == b; });
    table.Add(std::string("!="), [](const T& a, const T& b) { return a != b; });
    return table;
}

}  // namespace

const System::Dictionary<std::string, BaseTestConfig::VersionComparison>& BaseTestConfig::VersionOperators() {
    // Initialised once, even when first calls race, and kept until program exit.
    static const auto table = MakeOperators<System::Dictionary<std::string, VersionComparison>, double>();
    return table;
}

const System::Dictionary<std::string, BaseTestConfig::DateComparison>& BaseTestConfig::DateOperators() {
    static const auto table =
        MakeOperators<System::Dictionary<std::string, DateComparison>, System::DateTime>();
    return table;
}

}  // namespace Zorv::Ostrel::GameData::Internal
