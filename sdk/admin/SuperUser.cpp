#include "sdk/admin/SuperUser.h"

#include "engine/Application.h"
#include "sdk/core/Initializer.h"

namespace Zorv::Ostrel::Admin {

// Admin mode is always on in the editor and in debug builds; the stored admin code comes with admin mode.
bool SuperUser::IsActive() { return Engine::Application::IsEditor() || Core::Internal::Initializer::IsDebug; }

}  // namespace Zorv::Ostrel::Admin
