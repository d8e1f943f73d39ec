/*
 * Works out the folder from the engine's data folder on every call, so a changed data folder
 * counts from the next call.
 */
#include "sdks/analytics/AnalyticsFolder.h"

#include <filesystem>
#include <system_error>

#include "engine/Application.h"
#include "runtime/Exception.h"

namespace Sdks::Analytics::Internal {

std::string AnalyticsFolder::Path() {
    std::string folder = Engine::Application::DataFolder() + "/analytics";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // An existing folder is no error for create_directories; is_directory confirms the result.
    if (error || !std::filesystem::is_directory(folder, error)) {
        throw System::IOException("Could not create the analytics folder '" + folder + "'");
    }
    return folder;
}

std::string AnalyticsFolder::File(std::string_view name) {
    std::string path = Path();
    path += '/';
    path += name;
    return path;
}

}  // namespace Sdks::Analytics::Internal
