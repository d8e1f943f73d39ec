/*
 * Turns the callers' wishes into two shared flags and a log line; no ad SDK is touched here.
 */
#include "sdk/ads/BannerPlaceholder.h"

#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Monetization::Internal {
using Core::Internal::Tag;

void BannerPlaceholder::Activate() { Core::Log::Info(Tag::BNR, "Banner component can not be activated"); }

void BannerPlaceholder::Deactivate() { Core::Log::Info(Tag::BNR, "Banner component is already inactive"); }

// Only the destroy flag changes: a Create after a Hide still leaves the banner hidden, because the
// two wishes are tracked separately.
void BannerPlaceholder::Create() {
    ManualDestroy = false;
    Core::Log::Info(Tag::BNR, _wishMessage);
}

void BannerPlaceholder::Destroy() {
    ManualDestroy = true;
    Core::Log::Info(Tag::BNR, _wishMessage);
}

void BannerPlaceholder::Show() {
    ManualHide = false;
    Core::Log::Info(Tag::BNR, _wishMessage);
}

void BannerPlaceholder::Hide() {
    ManualHide = true;
    Core::Log::Info(Tag::BNR, _wishMessage);
}

// At the start the banner counts as hidden but not as destroyed.
void BannerPlaceholder::ResetFlagsForTests() {
    ManualHide = true;
    ManualDestroy = false;
}

}  // namespace Zorv::Ostrel::Monetization::Internal
