// The platform's answers about the device and the install; the NativeData facade forwards to the one
// implementation the service locator picks (the placeholder off Android).
#pragma once

#include <optional>

#include "engine/Screen.h"
#include "runtime/TypeRegistration.h"
#include "sdk/core/Store.h"

namespace Zorv::Ostrel::Tools::Internal {

class BaseNativeData {
    RT_CLASS(BaseNativeData);

public:
    virtual ~BaseNativeData() = default;

    // The first answer of the implementation, whatever it was, is kept for the run.
    bool IsTablet();
    // Asked of the implementation on every read.
    Core::Store InstallSource() { return GetPackageSource(); }
    // In screen pixels, origin at the bottom left; asked of the implementation on every read, so it
    // follows rotations and screen changes.
    Engine::Screen::Area SafeArea() { return GetSafeArea(); }

protected:
    // The base answer: not a tablet.
    virtual bool GetIsTablet();
    // The store the app was installed from. The base answer is the build's own store, read from the
    // field so that ResourceData::GetStore, which falls back to this, never calls back into itself.
    virtual Core::Store GetPackageSource();
    // The base answer is the engine's screen safe area.
    virtual Engine::Screen::Area GetSafeArea();

private:
    std::optional<bool> _isTablet;
};

}  // namespace Zorv::Ostrel::Tools::Internal
