// Where the stand-in keeps its files: <data folder>/analytics, created at first use.
#pragma once

#include <string>
#include <string_view>

namespace Sdks::Analytics::Internal {

class AnalyticsFolder {
public:
    AnalyticsFolder() = delete;

    // The folder, created when missing; IOException when that fails.
    static std::string Path();
    // Path() + "/" + name.
    static std::string File(std::string_view name);
};

}  // namespace Sdks::Analytics::Internal
