#include "sdk/core/RuntimePlatform.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {
RuntimePlatform::Kind currentPlatform = RuntimePlatform::Kind::DesktopPlayer;
}  // namespace

// The engine does not report its platform yet; this stand-in answers until it does.
RuntimePlatform::Kind RuntimePlatform::Current() { return currentPlatform; }

void RuntimePlatform::SetForTests(Kind platform) { currentPlatform = platform; }

void RuntimePlatform::ResetForTests() { currentPlatform = Kind::DesktopPlayer; }

}  // namespace Zorv::Ostrel::Core::Internal
