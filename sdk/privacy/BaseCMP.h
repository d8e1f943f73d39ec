// One consent-management platform behind TCFManager: it loads the platform, opens its notice or its
// preferences, and reports on the main thread how the load ended (onLoadCompleted) and every close of
// its dialog (onClosed). TCFManager creates one per run and listens on both chains.
#pragma once

#include <memory>
#include <string>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/privacy/TCFStatus.h"

namespace Zorv::Ostrel::Privacy::Internal {

// Shared, so that an adapter can hand its platform's threads a weak reference to itself.
class BaseCMP : public std::enable_shared_from_this<BaseCMP> {
public:
    using LoadCompletedListener = System::Action<TCFStatus>;
    using ClosedListener = System::Action<>;

    BaseCMP() = default;
    BaseCMP(const BaseCMP&) = delete;
    BaseCMP& operator=(const BaseCMP&) = delete;
    virtual ~BaseCMP() = default;

    // "didomi" or "placeholder": the "type" of the "tcf_status" event.
    virtual std::string Name() const = 0;
    // Ends, now or later, in onLoadCompleted with the resulting status.
    virtual void Load() = 0;
    // The notice of the first consent flow.
    virtual void Show() = 0;
    // The preferences, opened again on a revisit.
    virtual void ForceShow() = 0;

    // Raises onClosed (each listener guarded), then logs "TCF closed".
    virtual void OnClosed();
    // Logs "TCF shown".
    virtual void OnShown();
    // Raises onLoadCompleted with FailedToLoad (guarded), then warns "TCF error on load: " + message.
    virtual void OnLoadFailed(const std::string& message);

    System::Chain<LoadCompletedListener> onLoadCompleted;
    System::Chain<ClosedListener> onClosed;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
