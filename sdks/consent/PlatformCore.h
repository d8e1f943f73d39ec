// The platform's state behind ConsentPlatform and TestControl: settings, the load in progress, the
// stored answer, the screens and the event thread. Queries take the lock and may come from any thread;
// everything that touches engine objects or the preference store runs on the main thread (the calls
// from the app and the driver's Update).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "sdks/consent/ConsentPlatform.h"
#include "sdks/consent/ConsentScreens.h"
#include "sdks/consent/ConsentState.h"
#include "sdks/consent/EventThread.h"
#include "sdks/consent/VendorList.h"

namespace Sdks::Consent::Internal {

class PlatformCore {
public:
    static PlatformCore& Shared();

    // Exactly as written: upper case, two letters.
    static bool IsConsentCountry(std::string_view country);

    void Configure(Settings settings);
    const Settings& CurrentSettings() const { return _settings; }
    EventThread& Events() { return _events; }

    void SetupUI();
    void Initialize(const std::string& apiKey, const std::string& noticeId);
    bool IsReady() const;
    bool IsConsentRequired() const;
    bool ShouldConsentBeCollected() const;
    void ShowPreferences();
    std::optional<std::set<std::string>> EnabledVendorIds() const;

    // One step of the timers and the self-shown notice; from the driver's Update.
    void Advance();

    void FailNextInitialize(std::string message);
    void HoldReady(bool hold);
    // Stores the choices as the user's answer when a screen is open; nothing otherwise.
    void Answer(const ConsentChoices& choices);
    void AnswerAll();
    void CloseUnanswered();
    void SuppressHiddenEvents(bool suppress);
    void ForgetAnswer();
    void Reset();

private:
    PlatformCore() = default;

    void Resolve(const std::string& country);
    bool IsValidAnswer(const ConsentState& state) const;
    void WriteKeys();
    void PresentNotice();
    void OpenPreferences();
    ScreenHandlers Handlers();
    void RaiseHidden(bool preferencesWereOpen, bool noticeWasOpen);

    mutable std::mutex _mutex;
    Settings _settings;
    // The settings the current load started with.
    Settings _active;
    EventThread _events;

    std::optional<std::string> _failNext;
    bool _holdReady = false;
    bool _suppressHidden = false;
    bool _uiSetUp = false;

    bool _loading = false;
    double _loadStart = 0.0;
    std::optional<std::string> _pendingFailure;
    std::string _noticeId;
    std::optional<VendorList> _list;

    bool _ready = false;
    bool _required = false;
    bool _collect = false;
    bool _noticePresented = false;
    // The stored answer while it still holds (same notice and policy, within its lifetime).
    std::optional<ConsentState> _answer;
};

}  // namespace Sdks::Consent::Internal
