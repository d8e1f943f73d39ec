/*
 * Shared endings of a consent platform's load and dialog, each pairing a log line with, where
 * listeners exist, a guarded call of their chain.
 */
#include "sdk/privacy/BaseCMP.h"

#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Privacy::Internal {

using Core::Log;
using Core::Internal::Tag;
using Tools::Internal::ListenerControlExtensions;

void BaseCMP::OnClosed() {
    ListenerControlExtensions::SafeInvoke(onClosed);
    Log::Info(Tag::PRIVACY, "TCF closed");
}

void BaseCMP::OnShown() { Log::Info(Tag::PRIVACY, "TCF shown"); }

// Listeners learn only the status; the message goes to the log alone.
void BaseCMP::OnLoadFailed(const std::string& message) {
    ListenerControlExtensions::SafeInvoke(onLoadCompleted, TCFStatus::FailedToLoad);
    Log::Warning(Tag::PRIVACY, "TCF error on load: " + message);
}

}  // namespace Zorv::Ostrel::Privacy::Internal
