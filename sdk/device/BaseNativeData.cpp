/*
 * Supplies the default device answers that implementations inherit unless they override them, and
 * keeps the tablet answer after its first read.
 */
#include "sdk/device/BaseNativeData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BaseNativeData, "Zorv.Ostrel.Tools.Internal.BaseNativeData", "Ostrel.Core") {
    type.Abstract();
}

bool BaseNativeData::IsTablet() {
    // An empty optional means not asked yet, so a kept false is not asked again.
    if (!_isTablet.has_value()) _isTablet = GetIsTablet();
    return *_isTablet;
}

bool BaseNativeData::GetIsTablet() { return false; }

Core::Store BaseNativeData::GetPackageSource() { return Core::ResourceData::Instance().BuildStore; }

Engine::Screen::Area BaseNativeData::GetSafeArea() { return Engine::Screen::SafeArea(); }

}  // namespace Zorv::Ostrel::Tools::Internal
