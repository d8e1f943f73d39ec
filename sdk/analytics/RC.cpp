/*
 * Creates the shared key objects of the remote-configuration table and registers them as fields of
 * the reflected type RC. Each object carries the text used for the lookup, a category and a used
 * flag; the getters inherited from RCInternal pass that text to RemoteConfigManager. The
 * definitions and the field registrations are two parallel lists that must be kept in step with
 * the declarations in the header. No values or defaults are held here, only the keys.
 */
#include "sdk/analytics/RC.h"

namespace Zorv::Ostrel::GameData {

// These objects are built during static initialization. Code that runs in another file's static
// initializers must not use them, because the order between files is not defined.
std::shared_ptr<RC> RC::OST_active_mediations = std::make_shared<RC>("OST_active_mediations", "Ostrel", true);
std::shared_ptr<RC> RC::OST_adaptive_banner_enabled =
    std::make_shared<RC>("OST_adaptive_banner_enabled", "Ostrel", true);
// The string, not the member's name, is what gets looked up. Changing it makes the getters ask for
// a different key, while renaming just the member leaves the lookup as it was.
std::shared_ptr<RC> RC::OST_admin_key = std::make_shared<RC>("OST_admin_key", "Ostrel", true);
std::shared_ptr<RC> RC::OST_af_event_sample_rate =
    std::make_shared<RC>("OST_af_event_sample_rate", "Ostrel", true);
std::shared_ptr<RC> RC::OST_appsflyer_host = std::make_shared<RC>("OST_appsflyer_host", "Ostrel", true);
std::shared_ptr<RC> RC::OST_asset_bundle = std::make_shared<RC>("OST_asset_bundle", "Ostrel", true);
std::shared_ptr<RC> RC::OST_background_interstitial =
    std::make_shared<RC>("OST_background_interstitial", "Ostrel", true);
std::shared_ptr<RC> RC::OST_banner_background = std::make_shared<RC>("OST_banner_background", "Ostrel", true);
std::shared_ptr<RC> RC::OST_banner_config = std::make_shared<RC>("OST_banner_config", "Ostrel", true);
std::shared_ptr<RC> RC::OST_banner_min_level = std::make_shared<RC>("OST_banner_min_level", "Ostrel", true);
std::shared_ptr<RC> RC::OST_banner_timer = std::make_shared<RC>("OST_banner_timer", "Ostrel", true);
std::shared_ptr<RC> RC::OST_consent_manager = std::make_shared<RC>("OST_consent_manager", "Ostrel", true);
// The arguments are the key name, the category and the used flag, in that order. The first two are
// both strings, so swapping them would compile and look up "Ostrel" as the key.
std::shared_ptr<RC> RC::OST_event_sample_rate = std::make_shared<RC>("OST_event_sample_rate", "Ostrel", true);
std::shared_ptr<RC> RC::OST_flow_banner = std::make_shared<RC>("OST_flow_banner", "Ostrel", true);
std::shared_ptr<RC> RC::OST_flow_inter = std::make_shared<RC>("OST_flow_inter", "Ostrel", true);
std::shared_ptr<RC> RC::OST_flow_rewarded = std::make_shared<RC>("OST_flow_rewarded", "Ostrel", true);
std::shared_ptr<RC> RC::OST_force_update = std::make_shared<RC>("OST_force_update", "Ostrel", true);
std::shared_ptr<RC> RC::OST_help_center_config =
    std::make_shared<RC>("OST_help_center_config", "Ostrel", true);
std::shared_ptr<RC> RC::OST_inter_min_level = std::make_shared<RC>("OST_inter_min_level", "Ostrel", true);
std::shared_ptr<RC> RC::OST_interstitial_interval =
    std::make_shared<RC>("OST_interstitial_interval", "Ostrel", true);
std::shared_ptr<RC> RC::OST_max_ads_muted = std::make_shared<RC>("OST_max_ads_muted", "Ostrel", true);
std::shared_ptr<RC> RC::OST_network_connectivity =
    std::make_shared<RC>("OST_network_connectivity", "Ostrel", true);
std::shared_ptr<RC> RC::OST_notification = std::make_shared<RC>("OST_notification", "Ostrel", true);
// For example, RC::OST_penalty->GetIntValue() looks up "OST_penalty" and gives 0 when no source
// holds it or its text is not an integer.
std::shared_ptr<RC> RC::OST_penalty = std::make_shared<RC>("OST_penalty", "Ostrel", true);
std::shared_ptr<RC> RC::OST_rc_fetch_interval = std::make_shared<RC>("OST_rc_fetch_interval", "Ostrel", true);
std::shared_ptr<RC> RC::OST_rewardedinter_coefficient =
    std::make_shared<RC>("OST_rewardedinter_coefficient", "Ostrel", true);
std::shared_ptr<RC> RC::OST_user_property_configs =
    std::make_shared<RC>("OST_user_property_configs", "Ostrel", true);
// From here on the keys have no OST_ prefix and belong to the category "Others" instead of
// "Ostrel"; they are flagged as used like the rest.
std::shared_ptr<RC> RC::active_languages = std::make_shared<RC>("active_languages", "Others", true);
// The text matches the property name in the configuration source: a JSON source with
// "game_server_endpoint" supplies this key's value.
std::shared_ptr<RC> RC::game_server_endpoint = std::make_shared<RC>("game_server_endpoint", "Others", true);
std::shared_ptr<RC> RC::online_languages = std::make_shared<RC>("online_languages", "Others", true);

// The typed getters do not depend on this registration, since they work from the key object
// directly. A key left out here would still read correctly but would be missing for code that
// walks the type's registered fields.
RT_DEFINE_TYPE(RC, "Zorv.Ostrel.GameData.RC", "Ostrel.Generated") {
    // Links to the base type, whose own registration covers the private name, category and used
    // flag of each key.
    type.Base<RCInternal>();
    // Each registered name repeats the member's name as text. The compiler checks the member
    // pointer but not the string, so a rename has to be made in both.
    type.Field<&RC::OST_active_mediations>("OST_active_mediations");
    type.Field<&RC::OST_adaptive_banner_enabled>("OST_adaptive_banner_enabled");
    type.Field<&RC::OST_admin_key>("OST_admin_key");
    type.Field<&RC::OST_af_event_sample_rate>("OST_af_event_sample_rate");
    type.Field<&RC::OST_appsflyer_host>("OST_appsflyer_host");
    type.Field<&RC::OST_asset_bundle>("OST_asset_bundle");
    type.Field<&RC::OST_background_interstitial>("OST_background_interstitial");
    type.Field<&RC::OST_banner_background>("OST_banner_background");
    type.Field<&RC::OST_banner_config>("OST_banner_config");
    type.Field<&RC::OST_banner_min_level>("OST_banner_min_level");
    type.Field<&RC::OST_banner_timer>("OST_banner_timer");
    type.Field<&RC::OST_consent_manager>("OST_consent_manager");
    type.Field<&RC::OST_event_sample_rate>("OST_event_sample_rate");
    type.Field<&RC::OST_flow_banner>("OST_flow_banner");
    type.Field<&RC::OST_flow_inter>("OST_flow_inter");
    type.Field<&RC::OST_flow_rewarded>("OST_flow_rewarded");
    type.Field<&RC::OST_force_update>("OST_force_update");
    type.Field<&RC::OST_help_center_config>("OST_help_center_config");
    type.Field<&RC::OST_inter_min_level>("OST_inter_min_level");
    type.Field<&RC::OST_interstitial_interval>("OST_interstitial_interval");
    type.Field<&RC::OST_max_ads_muted>("OST_max_ads_muted");
    type.Field<&RC::OST_network_connectivity>("OST_network_connectivity");
    type.Field<&RC::OST_notification>("OST_notification");
    type.Field<&RC::OST_penalty>("OST_penalty");
    type.Field<&RC::OST_rc_fetch_interval>("OST_rc_fetch_interval");
    type.Field<&RC::OST_rewardedinter_coefficient>("OST_rewardedinter_coefficient");
    type.Field<&RC::OST_user_property_configs>("OST_user_property_configs");
    // The registrations follow the order of the declarations: the OST_ keys alphabetically, then
    // the others alphabetically. A new key belongs at its place within its group in all three
    // lists.
    type.Field<&RC::active_languages>("active_languages");
    type.Field<&RC::game_server_endpoint>("game_server_endpoint");
    type.Field<&RC::online_languages>("online_languages");
}

}  // namespace Zorv::Ostrel::GameData
