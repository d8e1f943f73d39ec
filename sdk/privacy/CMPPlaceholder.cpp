/*
 * Answers every request before returning, so listeners must be attached beforehand.
 */
#include "sdk/privacy/CMPPlaceholder.h"

#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Privacy::Internal {

using Tools::Internal::ListenerControlExtensions;

void CMPPlaceholder::Load() { ListenerControlExtensions::SafeInvoke(onLoadCompleted, TCFStatus::NotNeeded); }

// Raises the chain directly, not through OnClosed, so "TCF closed" is not logged.
void CMPPlaceholder::Show() { ListenerControlExtensions::SafeInvoke(onClosed); }

void CMPPlaceholder::ForceShow() { ListenerControlExtensions::SafeInvoke(onClosed); }

}  // namespace Zorv::Ostrel::Privacy::Internal
