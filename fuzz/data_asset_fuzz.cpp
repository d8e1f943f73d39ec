// Data-asset text from outside: the first byte picks one of the shipped asset types or a localization
// table, the rest is read as that asset. Nothing may crash; the result is always an instance of the type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/ScreenShotData.h"
#include "sdk/data/Localization.h"

namespace {

using namespace Zorv::Ostrel::Core;

// Touches what the system reads from each type, so a half-filled record that breaks a reader shows.
void Use(const System::Object& result) {
    if (result.Is<ScreenShotData>()) {
        volatile std::size_t count =
            static_cast<std::size_t>(result.As<ScreenShotData>()->LanguageDict().Count());
        (void)count;
    } else if (result.Is<DeveloperData>()) {
        auto developer = result.As<DeveloperData>();
        if (developer->LocalizationData) {
            for (const auto& entry : *developer->LocalizationData) {
                if (entry.Value == nullptr) std::abort();  // a table that failed must be left out
            }
        }
    } else if (result.Is<Localization>()) {
        volatile std::size_t length = result.As<Localization>()->TextOf("mailSubject").size();
        (void)length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Held for the whole run: error lines are expected and would only slow the fuzzer down.
    static Engine::Console::Capture* const quiet = new Engine::Console::Capture();
    static const bool folderSet = [] {
        // References resolve against an empty folder: every named asset is missing.
        Engine::ResourcePath::SetAssetsFolder("/nonexistent-data-asset-fuzz");
        return true;
    }();
    (void)folderSet;
    if (size == 0) return 0;
    quiet->Clear();
    const System::TypeInfo* const types[] = {
        &System::TypeOf<OstrelData>(),     &System::TypeOf<DeveloperData>(), &System::TypeOf<ResourceData>(),
        &System::TypeOf<ScreenShotData>(), &System::TypeOf<Localization>(),
    };
    const System::TypeInfo& type = *types[data[0] % std::size(types)];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    System::Object result = Engine::AssetReader::ReadDataAsset(text, type, "FuzzAsset", "fuzz.json");
    if (result.IsNull() || result.GetType() != &type) std::abort();
    Use(result);
    Engine::Resources::UnloadAll();
    return 0;
}
