// The device answers of platforms without a native layer: the base answers throughout.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/device/BaseNativeData.h"

namespace Zorv::Ostrel::Tools::Internal {

class NativeDataPlaceholder final : public BaseNativeData {
    RT_CLASS(NativeDataPlaceholder);
};

}  // namespace Zorv::Ostrel::Tools::Internal
