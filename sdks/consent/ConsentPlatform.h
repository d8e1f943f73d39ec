// The consent-management platform: it decides from the region whether consent applies, presents its own
// notice and preferences screens, stores the user's answer as a TCF consent string and the IAB in-app
// keys, and reports what happens through seven events raised, in order, from its own thread. Queries
// are thread-safe; state lives in <data folder>/consent/.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Sdks::Consent {

// The seven callbacks of one listener. Each is called on the platform's event thread; an unset one is
// skipped.
struct EventListener {
    std::function<void()> ready;
    std::function<void(const std::string& message)> error;
    std::function<void()> noticeShown;
    std::function<void()> noticeHidden;
    std::function<void()> preferencesShown;
    std::function<void()> preferencesHidden;
    std::function<void()> consentChanged;
};

// Where consent applies: decided from the provider's country (Auto), always (Gdpr) or never (None).
enum class Region { Auto, Gdpr, None };

struct Settings {
    Region region = Region::Auto;
    // The device's country code: none while the lookup still runs, "" when it is unknown.
    std::function<std::optional<std::string>()> regionProvider;
    double readyLatencySeconds = 0.3;
    // In Auto, how long ready waits on a provider that answers none.
    double regionWaitSeconds = 4.0;
    int cmpId = 300;
    int cmpVersion = 1;
    std::string publisherCountry = "AA";
    int consentLifetimeDays = 365;
};

class ConsentPlatform {
public:
    static ConsentPlatform& Shared();

    // The app's and the tests' settings; read at the next Initialize.
    void Configure(Settings settings);
    const Settings& CurrentSettings() const;

    // The same listener object is added once; removing an unknown one does nothing.
    void AddEventListener(std::shared_ptr<EventListener> listener);
    void RemoveEventListener(const std::shared_ptr<EventListener>& listener);

    // Lets the platform present its notice by itself once it is ready and consent should be collected.
    void SetupUI();
    // Starts loading; ready (or error) follows later. The key is only checked to be non-empty.
    void Initialize(const std::string& apiKey, const std::string& noticeId);

    bool IsReady() const;
    // After ready: whether consent applies to this user, and whether it must be asked (again).
    bool IsConsentRequired() const;
    bool ShouldConsentBeCollected() const;
    // Opens the preferences screen alone, preset from the stored answer.
    void ShowPreferences();
    // The vendors the user enabled; none before ready.
    std::optional<std::set<std::string>> EnabledVendorIds() const;

    ConsentPlatform(const ConsentPlatform&) = delete;
    ConsentPlatform& operator=(const ConsentPlatform&) = delete;

private:
    ConsentPlatform() = default;
};

}  // namespace Sdks::Consent
