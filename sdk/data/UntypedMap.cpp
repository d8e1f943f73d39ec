/*
 * Binds a map instance to the access table its type carries, or gives nothing if either is
 * missing.
 */
#include "sdk/data/UntypedMap.h"

namespace Zorv::Ostrel::Tools {

std::optional<UntypedMap> UntypedMap::Of(const System::TypeInfo& type, void* instance) {
    const Access* access = type.GetAttribute<Access>();
    if (access == nullptr || instance == nullptr) return std::nullopt;
    // The view holds pointers to both, so the table and the instance must outlive it.
    return UntypedMap(*access, instance);
}

}  // namespace Zorv::Ostrel::Tools
