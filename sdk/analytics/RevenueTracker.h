// The advertising revenue the user has generated over the installation's life, per ad format, in US
// dollars. Each ad impression reports its eCPM here; the raw total per format is kept in the preference
// store as a float under "OST.AdRevenue." + the format's name.
#pragma once

#include <string_view>

#include "runtime/Dictionary.h"
#include "sdk/ads/AdType.h"

namespace Zorv::Ostrel::GameData {

class RevenueTracker {
public:
    static constexpr std::string_view AD_REVENUE_KEY_PREFIX = "OST.AdRevenue.";

    RevenueTracker() = delete;

    // Adds one impression's revenue (eCPM ÷ 1000) to the format's stored total and to its total here. A
    // negative or non-finite eCPM is ignored, as is a format other than Banner, Inter and Rewarded (with
    // a warning), so a stored total is never lost to a bad report.
    static void AddAdRevenue(float ecpm, Monetization::AdType adType);
    // The sum of the three formats' totals.
    static float GetTotalAdRevenue();

    // For tests: forgets the totals, so the next use loads them from the store again.
    static void ResetForTests();

private:
    // Banner, Inter and Rewarded from the store (absent or unreadable: 0), and Unknown fixed at 0.
    static System::Dictionary<Monetization::AdType, float>& AdRevenueDict();
};

}  // namespace Zorv::Ostrel::GameData
