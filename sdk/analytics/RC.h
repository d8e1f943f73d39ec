// The table of the system's remote-configuration keys: one static key object per key, named as the key,
// in the order the admin panel lists them. Pass a key object to the RemoteConfigManager getters.
#pragma once

#include <memory>
#include <string>

#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RCInternal.h"

namespace Zorv::Ostrel::GameData {

// Adds no state or behaviour to RCInternal; it serves as the home of the static keys and as the
// type under which they are registered.
class RC : public RCInternal {
    RT_CLASS(RC);

public:
    // Leaves the name and category empty and the used flag false, so such an object names no key
    // of the table.
    RC() = default;
    RC(std::string name, std::string category, bool isUsed)
        : RCInternal(std::move(name), std::move(category), isUsed) {}

    // Adding a key takes three edits: the declaration here, the definition in RC.cpp and the Field
    // line in its type registration. Without the definition, any use fails to link; without the
    // Field line, only reflection misses the key.
    static std::shared_ptr<RC> OST_active_mediations;
    static std::shared_ptr<RC> OST_adaptive_banner_enabled;
    static std::shared_ptr<RC> OST_admin_key;
    static std::shared_ptr<RC> OST_af_event_sample_rate;
    static std::shared_ptr<RC> OST_appsflyer_host;
    static std::shared_ptr<RC> OST_asset_bundle;
    static std::shared_ptr<RC> OST_background_interstitial;
    static std::shared_ptr<RC> OST_banner_background;
    static std::shared_ptr<RC> OST_banner_config;
    static std::shared_ptr<RC> OST_banner_min_level;
    static std::shared_ptr<RC> OST_banner_timer;
    static std::shared_ptr<RC> OST_consent_manager;
    static std::shared_ptr<RC> OST_event_sample_rate;
    static std::shared_ptr<RC> OST_flow_banner;
    static std::shared_ptr<RC> OST_flow_inter;
    static std::shared_ptr<RC> OST_flow_rewarded;
    static std::shared_ptr<RC> OST_force_update;
    static std::shared_ptr<RC> OST_help_center_config;
    static std::shared_ptr<RC> OST_inter_min_level;
    static std::shared_ptr<RC> OST_interstitial_interval;
    static std::shared_ptr<RC> OST_max_ads_muted;
    static std::shared_ptr<RC> OST_network_connectivity;
    static std::shared_ptr<RC> OST_notification;
    static std::shared_ptr<RC> OST_penalty;
    static std::shared_ptr<RC> OST_rc_fetch_interval;
    static std::shared_ptr<RC> OST_rewardedinter_coefficient;
    static std::shared_ptr<RC> OST_user_property_configs;
    // The members of the "Others" category start here; the category itself is set in the
    // definitions.
    static std::shared_ptr<RC> active_languages;
    static std::shared_ptr<RC> game_server_endpoint;
    static std::shared_ptr<RC> online_languages;
};

}  // namespace Zorv::Ostrel::GameData
