// The platform's answers about the device and the install; the NativeData facade forwards to the one
// implementation the service locator picks (the placeholder off Android).
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/core/Store.h"

namespace Zorv::Ostrel::Tools::Internal {

class BaseNativeData {
    RT_CLASS(BaseNativeData);

public:
    virtual ~BaseNativeData() = default;

    // Asked of the implementation on every read.
    Core::Store InstallSource() { return GetPackageSource(); }

protected:
    // The store the app was installed from. The base answer is the build's own store, read from the
    // field so that ResourceData::GetStore, which falls back to this, never calls back into itself.
    virtual Core::Store GetPackageSource();
};

}  // namespace Zorv::Ostrel::Tools::Internal
