// A base for test configurations: the comparison operators by name for version numbers and for dates.
#pragma once

#include <functional>
#include <string>

#include "runtime/DateTime.h"
#include "runtime/Dictionary.h"

namespace Zorv::Ostrel::GameData::Internal {

class BaseTestConfig {
public:
    using VersionComparison = std::function<bool(double, double)>;
    using DateComparison = std::function<bool(const System::DateTime&, const System::DateTime&)>;

    virtual ~BaseTestConfig() = default;

    // "<", "<=", ">", ">=", "==" and "!=" to the comparison of that name.
    static const System::Dictionary<std::string, VersionComparison>& VersionOperators();
    static const System::Dictionary<std::string, DateComparison>& DateOperators();
};

}  // namespace Zorv::Ostrel::GameData::Internal
