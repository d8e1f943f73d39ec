#include "sdk/device/BaseNativeData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(BaseNativeData, "Zorv.Ostrel.Tools.Internal.BaseNativeData", "Ostrel.Core") {
    type.Abstract();
}

Core::Store BaseNativeData::GetPackageSource() { return Core::ResourceData::Instance().BuildStore; }

}  // namespace Zorv::Ostrel::Tools::Internal
