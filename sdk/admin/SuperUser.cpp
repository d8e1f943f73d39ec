#include "sdk/admin/SuperUser.h"

#include "sdk/core/Initializer.h"

namespace Zorv::Ostrel::Admin {

bool SuperUser::IsActive() { return Core::Internal::Initializer::IsDebug; }

}  // namespace Zorv::Ostrel::Admin
