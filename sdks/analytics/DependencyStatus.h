// What the dependency check answers: the SDK is usable, or the reason it is not. Tests choose the answer
// through TestControl::SetDependencyStatus.
#pragma once

#include <string_view>

namespace Sdks::Analytics {

enum class DependencyStatus { Available, NotInstalled, UpdateRequired, Disabled, Failed };

// The member's name ("Available", "NotInstalled", ...); "Unknown" for a value outside the enumeration.
std::string_view DependencyStatusName(DependencyStatus status);

}  // namespace Sdks::Analytics
