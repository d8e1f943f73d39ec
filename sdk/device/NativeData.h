// What the system asks the device about itself (for now whether it is a tablet, the store the app was
// installed from and the screen's safe area), through the implementation the service locator picks once
// per run. Tests put their own in the slot.
#pragma once

#include <memory>

#include "sdk/core/Store.h"
#include "sdk/device/BaseNativeData.h"

namespace Zorv::Ostrel::Tools {

class NativeData {
public:
    NativeData() = delete;

    // Made on first use; the placeholder when the locator cannot make one (with one console error).
    static Internal::BaseNativeData& Instance();
    // Replaces the instance (null: made again on next use). For tests.
    static void SetInstanceForTests(std::unique_ptr<Internal::BaseNativeData> instance);

    static bool IsTablet() { return Instance().IsTablet(); }
    static Core::Store InstallSource() { return Instance().InstallSource(); }
    static Engine::Screen::Area SafeArea() { return Instance().SafeArea(); }

private:
    static inline std::unique_ptr<Internal::BaseNativeData> _Instance;
};

}  // namespace Zorv::Ostrel::Tools
