#include "framework/SafeListenerExtensions.h"

#include "engine/Application.h"
#include "runtime/Exception.h"

namespace Zorv::Tovak::Tools {

void SafeListenerExtensions::OnCatch(std::exception_ptr exception) {
    if (!Engine::Application::IsDebugBuild()) return;
    // Rethrowing nothing is undefined; the platform throws a null reference error there.
    if (!exception) throw System::NullReferenceException();
    std::rethrow_exception(exception);
}

}  // namespace Zorv::Tovak::Tools
