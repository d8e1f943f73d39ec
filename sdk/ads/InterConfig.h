// The interstitial's pacing as one remote JSON record ("OST_interstitial_interval"): the cooldown between
// interstitials and how it changes with the user's progress. The member defaults are the built-in record,
// so text that is missing or does not read never leaves the cooldown at zero. (The data asset's
// InterstitialIntervalConfig reads the same key into a record of its own, for the first-session switch.)
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"
#include "sdk/data/JsonObject.h"

namespace Zorv::Ostrel::Monetization::Internal {

struct InterConfig {
    RT_STRUCT(InterConfig);

    // JSON "default": the base cooldown in seconds.
    std::int32_t defaultInterval = 120;
    // JSON "change": seconds added per step of levels (may be negative).
    std::int32_t intervalChange = -1;
    // JSON "every_x_levels": levels per step; 0 makes no steps.
    std::int32_t intervalChangeLevelPeriod = 1;
    // JSON "minimum": the cooldown's lower bound in seconds.
    std::int32_t minimumInterval = 30;
    // JSON "first_session_skip".
    bool firstSessionSkip = false;
    // JSON "disable_b2b": read by the mediation adapter.
    bool disableB2B = false;

    // max(minimum, default + change × (progress ÷ every_x_levels)) with ÷ truncating toward zero and a
    // period of 0 giving 0; worked in 64 bits and clamped to the 32-bit range, so no remote value can
    // overflow it.
    std::int32_t CooldownAt(std::int32_t progress) const;

    // The remote text read over the built-in record: a member the text lacks, or holds with the wrong kind,
    // keeps its built-in value. Empty text, text that is not a JSON object and any codec failure give the
    // built-in record with one warning; no text at all (the remote lookup has warned already) gives it
    // quietly. Never throws.
    static InterConfig Read(const std::optional<std::string>& text);
    // The current remote value of "OST_interstitial_interval", read as above.
    static InterConfig ReadRemote();
};

// How the interstitial's two remote records are read: the text as a tree of well-formed members only.
namespace InterRecordReading {

enum class Expected { Int32, Bool, TextList };

struct Member {
    std::string_view field;
    std::string_view alias;
    Expected expected;
    // Put in (under the JSON name) when the text lacks the member or holds it with the wrong kind; none
    // leaves it absent.
    Tools::JsonObject fallback;
};

// The text's tree with every listed member of the wrong kind taken out (the lenient reader would turn it
// into 0, false or an empty text) and every missing one set to its fallback, since the codec reads a
// record struct's absent member as zero; none when the text is empty, does not parse or is not an object.
std::optional<Tools::JsonObject> ReadObject(std::string_view text, std::initializer_list<Member> members);

// a + b × (progress ÷ period) in 64 bits, ÷ truncating toward zero and a period of 0 giving 0.
std::int64_t Stepped(std::int32_t base, std::int32_t change, std::int32_t progress, std::int32_t period);
// Clamped to the 32-bit range.
std::int32_t ClampToInt32(std::int64_t value);

}  // namespace InterRecordReading

}  // namespace Zorv::Ostrel::Monetization::Internal
