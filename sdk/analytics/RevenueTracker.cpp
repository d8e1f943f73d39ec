/*
 * Turns an impression's eCPM into revenue and adds it to a running total per ad format, kept both
 * in PlayerPrefs and in a dictionary in memory. The stored value is the base of each addition. The
 * dictionary is filled from the store on first use and updated after each write, so summing it
 * needs no further store reads.
 */
#include "sdk/analytics/RevenueTracker.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/PlayerPrefs.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::GameData {

namespace {

using Core::Log;
using Core::Internal::Tag;
using Monetization::AdType;

// Decides both which totals are loaded and which reports are accepted.
constexpr AdType kTrackedTypes[] = {AdType::Banner, AdType::Inter, AdType::Rewarded};

std::string RevenueKey(AdType type) {
    return std::string(RevenueTracker::AD_REVENUE_KEY_PREFIX) + Monetization::AdTypeName(type);
}

bool IsTracked(AdType type) {
    for (AdType tracked : kTrackedTypes) {
        if (tracked == type) return true;
    }
    return false;
}

// Loaded on first use; reset by tests.
std::unique_ptr<System::Dictionary<AdType, float>>& Totals() {
    static std::unique_ptr<System::Dictionary<AdType, float>> totals;
    return totals;
}

}  // namespace

System::Dictionary<AdType, float>& RevenueTracker::AdRevenueDict() {
    auto& totals = Totals();
    if (totals == nullptr) {
        totals = std::make_unique<System::Dictionary<AdType, float>>();
        for (AdType type : kTrackedTypes) {
            const float stored = Engine::PlayerPrefs::GetFloat(RevenueKey(type), 0.0f);
            totals->Add(type, std::isfinite(stored) ? stored : 0.0f);
        }
        totals->Add(AdType::Unknown, 0.0f);
    }
    return *totals;
}

void RevenueTracker::AddAdRevenue(float ecpm, AdType adType) {
    // Must come before any write: one NaN added to a total would make it NaN.
    if (!std::isfinite(ecpm) || ecpm < 0.0f) return;
    if (!IsTracked(adType)) {
        Log::Warning(Tag::ADS,
                     "Ad revenue of format " + Monetization::AdTypeName(adType) + " is not tracked");
        return;
    }
    const float revenue = ecpm / 1000.0f;
    const std::string key = RevenueKey(adType);
    // The default of -1 marks an absent key, so a first eCPM of 2 stores 0.002 rather than -0.998.
    const float stored = Engine::PlayerPrefs::GetFloat(key, -1.0f);
    // A stored value that is not a number cannot be added to; the total starts again from this revenue.
    const float total = (stored < 0.0f || !std::isfinite(stored)) ? revenue : stored + revenue;
    Engine::PlayerPrefs::SetFloat(key, total);
    // If this call is the first to load the dictionary, it already reads the new total from the
    // store. Set replaces that value, so the revenue is not counted twice.
    AdRevenueDict().Set(adType, total);
}

float RevenueTracker::GetTotalAdRevenue() {
    float sum = 0.0f;
    for (const auto& entry : AdRevenueDict()) sum += entry.Value;
    return sum;
}

void RevenueTracker::ResetForTests() { Totals().reset(); }

}  // namespace Zorv::Ostrel::GameData
