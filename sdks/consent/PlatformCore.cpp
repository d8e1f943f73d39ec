/*
 * Takes consent from a load request to a stored answer. Initialize clears the previous load and
 * reads the vendor list, Advance polls until the waits are over, and Resolve decides whether
 * consent is required and whether a stored answer still holds. The screens call back through
 * Handlers into Answer, which filters, encodes and saves the choices before they replace the
 * answer in memory. One non-recursive mutex guards the state, so a helper that locks, such as
 * WriteKeys, runs only after its caller has let go, and events are raised outside the lock.
 */
#include "sdks/consent/PlatformCore.h"

#include <array>
#include <utility>
#include <variant>

#include "engine/Console.h"
#include "engine/Time.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/Exception.h"
#include "sdks/consent/PlatformDriver.h"
#include "sdks/consent/TcString.h"
#include "sdks/consent/TcfKeys.h"

namespace Sdks::Consent::Internal {
namespace {

// The EU's 27, then the EEA's and the other countries whose rules ask the same.
constexpr std::array<std::string_view, 32> kConsentCountries = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

// 864,000 tenths of a second, the unit of answeredAt and of the time stamps in the TC string.
constexpr std::int64_t kDecisecondsPerDay = 24LL * 60 * 60 * 10;

// Dividing by a tenth of TicksPerSecond gives tenths of a second since the Unix epoch: one minute
// after it is 600.
std::int64_t NowDeciseconds() {
    return (System::Clock::UtcNowTicks() - System::DateTime::UnixEpochTicks) /
           (System::TimeSpan::TicksPerSecond / 10);
}

ConsentChoices ChoicesOf(const ConsentState& state) {
    return ConsentChoices{state.purposes, state.specialFeatures, state.vendors};
}

}  // namespace

// Built on the first call and alive until the program ends, which the handlers capturing `this`
// rely on.
PlatformCore& PlatformCore::Shared() {
    static PlatformCore core;
    return core;
}

// The comparison is exact, so "de" or an empty string is not found, and Region::Auto then treats
// consent as not required.
bool PlatformCore::IsConsentCountry(std::string_view country) {
    for (std::string_view code : kConsentCountries) {
        if (code == country) return true;
    }
    return false;
}

// A load in progress keeps its own copy in _active, so new settings count from the next
// Initialize.
void PlatformCore::Configure(Settings settings) {
    std::lock_guard lock(_mutex);
    _settings = std::move(settings);
}

void PlatformCore::SetupUI() {
    std::lock_guard lock(_mutex);
    _uiSetUp = true;
}

// Returns before the platform is ready: success only sets _loading, and the driver's later calls
// to Advance finish the work. An empty key or an unreadable vendor list raises Error at once and
// leaves nothing loading.
void PlatformCore::Initialize(const std::string& apiKey, const std::string& noticeId) {
    PlatformDriver::Ensure();
    std::optional<std::string> error;
    {
        std::lock_guard lock(_mutex);
        _active = _settings;
        _noticeId = noticeId;
        _ready = _required = _collect = _noticePresented = false;
        _answer.reset();
        _list.reset();
        _loading = false;
        // Moving the value out arms the failure for this load only; the next Initialize finds
        // _failNext empty again.
        _pendingFailure = std::exchange(_failNext, std::nullopt);
        // The key is only checked for presence; it never appears in a message.
        if (apiKey.empty()) {
            error = "The API key is empty";
        } else {
            std::variant<VendorList, std::string> list = VendorList::Load();
            if (auto* failure = std::get_if<std::string>(&list)) {
                error = *failure;
            } else {
                _list = std::get<VendorList>(std::move(list));
                _loading = true;
                _loadStart = Engine::Time::RealtimeSinceStartup();
            }
        }
    }
    if (error) _events.Raise(EventKind::Error, *error);
}

bool PlatformCore::IsReady() const {
    std::lock_guard lock(_mutex);
    return _ready;
}

// False also means "not ready yet", so a caller that needs to tell the two apart asks IsReady as
// well.
bool PlatformCore::IsConsentRequired() const {
    std::lock_guard lock(_mutex);
    return _ready && _required;
}

bool PlatformCore::ShouldConsentBeCollected() const {
    std::lock_guard lock(_mutex);
    return _ready && _collect;
}

// No value means not ready; an empty set means ready, but with no answer or none that enables a
// vendor.
std::optional<std::set<std::string>> PlatformCore::EnabledVendorIds() const {
    std::lock_guard lock(_mutex);
    if (!_ready) return std::nullopt;
    return _answer ? _answer->vendors : std::set<std::string>{};
}

// Each early return leaves _loading set unless the load failed, so the next step tries again from
// the top. A step that finishes the load can also show the notice.
void PlatformCore::Advance() {
    std::optional<std::string> country;
    bool resolve = false;
    {
        std::unique_lock lock(_mutex);
        if (_loading) {
            const double waited = Engine::Time::RealtimeSinceStartup() - _loadStart;
            if (waited < _active.readyLatencySeconds) return;
            if (_pendingFailure) {
                const std::string message = *std::exchange(_pendingFailure, std::nullopt);
                _loading = false;
                lock.unlock();
                _events.Raise(EventKind::Error, message);
                return;
            }
            // Holding parks the load here with _loading still set, and releasing it lets the next
            // step go on. A pending failure is handled above, so it is reported even while held.
            if (_holdReady) return;
            if (_active.region == Region::Auto) {
                // The provider is copied and called without the lock, so one that queries the
                // platform does not deadlock. No value means "ask again next step", while an empty
                // string is a final answer. Both waits count from _loadStart: with a latency of 1
                // and a region wait of 5, a silent provider is asked from second 1 and given up at
                // second 5.
                const auto provider = _active.regionProvider;
                lock.unlock();
                country = provider ? provider() : std::optional<std::string>(std::string());
                lock.lock();
                // A lookup that never answers leaves the country unknown once the wait is over.
                if (!country && waited < _active.regionWaitSeconds) return;
            }
            // Cleared before Resolve, which therefore runs once per load.
            _loading = false;
            resolve = true;
        }
    }
    if (resolve) Resolve(country.value_or(std::string()));
    bool present = false;
    {
        std::lock_guard lock(_mutex);
        // CloseUnanswered leaves _collect true, so without _noticePresented a dismissed notice
        // would come back on the next step.
        present = _ready && _uiSetUp && _collect && !_noticePresented;
    }
    // With a screen already open the flag stays unset, and the notice gets another chance on a
    // later step.
    if (present && !ConsentScreens::NoticeOpen() && !ConsentScreens::PreferencesOpen()) PresentNotice();
}

// Takes no lock itself; the caller must hold _mutex.
bool PlatformCore::IsValidAnswer(const ConsentState& state) const {
    if (!_list || state.noticeId != _noticeId || state.policyVersion != _list->tcfPolicyVersion) return false;
    const std::int64_t age = NowDeciseconds() - state.answeredAt;
    // An answer from the future (a clock set back) is asked again rather than trusted for longer.
    return age >= 0 && age < static_cast<std::int64_t>(_active.consentLifetimeDays) * kDecisecondsPerDay;
}

void PlatformCore::Resolve(const std::string& country) {
    std::optional<ConsentState> stored = ConsentStateFile::Load();
    {
        std::lock_guard lock(_mutex);
        switch (_active.region) {
            case Region::Gdpr:
                _required = true;
                break;
            case Region::None:
                _required = false;
                break;
            case Region::Auto:
                _required = IsConsentCountry(country);
                break;
        }
        // A stored answer that no longer holds is left in the file but not used, which makes
        // _collect true where consent is required.
        if (stored && IsValidAnswer(*stored)) _answer = std::move(stored);
        _collect = _required && !_answer;
        _ready = true;
    }
    // Comes after the lock is released, since WriteKeys takes it, and before Ready, so listeners
    // find the keys already written.
    WriteKeys();
    _events.Raise(EventKind::Ready);
}

// Where consent is not required the answer is passed as null even if one is stored. The pointer
// refers into _answer, so the lock must last until Write returns.
void PlatformCore::WriteKeys() {
    std::lock_guard lock(_mutex);
    if (!_list) return;
    TcfKeyValues values{_active.cmpId, _active.cmpVersion, _required, _active.publisherCountry,
                        _required && _answer ? &*_answer : nullptr};
    TcfKeys::Write(*_list, values);
}

// Disagreeing is an answer too: it stores empty sets, so the user is not asked again while that
// answer holds.
ScreenHandlers PlatformCore::Handlers() {
    ScreenHandlers handlers;
    handlers.agree = [this] { AnswerAll(); };
    handlers.disagree = [this] { Answer({}); };
    handlers.learnMore = [this] { OpenPreferences(); };
    handlers.save = [this](const ConsentChoices& choices) { Answer(choices); };
    handlers.agreeAll = [this] { AnswerAll(); };
    handlers.disagreeAll = [this] { Answer({}); };
    return handlers;
}

void PlatformCore::PresentNotice() {
    {
        std::lock_guard lock(_mutex);
        if (!_list) return;
        _noticePresented = true;
        // The handlers lock _mutex, which is held here, so they must not be called before
        // OpenNotice returns.
        ConsentScreens::OpenNotice(*_list, Handlers());
    }
    _events.Raise(EventKind::NoticeShown);
}

void PlatformCore::OpenPreferences() {
    {
        std::lock_guard lock(_mutex);
        if (!_ready || !_list || ConsentScreens::PreferencesOpen()) return;
        ConsentScreens::OpenPreferences(*_list, _answer ? ChoicesOf(*_answer) : ConsentChoices{}, Handlers());
    }
    _events.Raise(EventKind::PreferencesShown);
}

void PlatformCore::ShowPreferences() { OpenPreferences(); }

// Callers read both flags before closing the screens, because afterwards neither would show as
// open.
void PlatformCore::RaiseHidden(bool preferencesWereOpen, bool noticeWasOpen) {
    bool suppress = false;
    {
        std::lock_guard lock(_mutex);
        suppress = _suppressHidden;
    }
    if (suppress) return;
    if (preferencesWereOpen) _events.Raise(EventKind::PreferencesHidden);
    if (noticeWasOpen) _events.Raise(EventKind::NoticeHidden);
}

void PlatformCore::Answer(const ConsentChoices& choices) {
    const bool noticeWasOpen = ConsentScreens::NoticeOpen();
    const bool preferencesWereOpen = ConsentScreens::PreferencesOpen();
    if (!noticeWasOpen && !preferencesWereOpen) return;
    bool stored = false;
    {
        std::lock_guard lock(_mutex);
        if (_list) {
            // Filled apart from _answer, so a failure further down leaves the previous answer and
            // _collect as they were.
            ConsentState state;
            state.noticeId = _noticeId;
            state.policyVersion = _list->tcfPolicyVersion;
            state.vendorListVersion = _list->vendorListVersion;
            state.answeredAt = NowDeciseconds();
            // Only what the list offers can be enabled.
            for (int id : choices.purposes) {
                for (const VendorList::Entry& purpose : _list->purposes) {
                    if (purpose.id == id) state.purposes.insert(id);
                }
            }
            for (int id : choices.specialFeatures) {
                for (const VendorList::Entry& feature : _list->specialFeatures) {
                    if (feature.id == id) state.specialFeatures.insert(id);
                }
            }
            TcModel model;
            // Takes the previous answer's time, or now for a first answer. The minimum keeps
            // created from passing lastUpdated when the clock went back: a previous 5000 and a
            // present 3000 give 3000.
            model.created = _answer ? std::min(_answer->answeredAt, state.answeredAt) : state.answeredAt;
            model.lastUpdated = state.answeredAt;
            model.cmpId = _active.cmpId;
            model.cmpVersion = _active.cmpVersion;
            model.vendorListVersion = _list->vendorListVersion;
            model.policyVersion = _list->tcfPolicyVersion;
            model.publisherCountry = _active.publisherCountry;
            model.purposeConsents = state.purposes;
            model.specialFeatureOptIns = state.specialFeatures;
            // Looping over the list rather than the choices drops unknown vendor ids. Every vendor
            // with an IAB id counts as disclosed, chosen or not; one without can be enabled in the
            // state but has no place in the string.
            for (const VendorList::Vendor& vendor : _list->vendors) {
                if (vendor.iabId) model.disclosedVendors.insert(*vendor.iabId);
                if (choices.vendors.count(vendor.id) == 0) continue;
                state.vendors.insert(vendor.id);
                if (vendor.iabId) model.vendorConsents.insert(*vendor.iabId);
            }
            std::variant<std::string, TcError> encoded = TcString::Encode(model);
            if (auto* error = std::get_if<TcError>(&encoded)) {
                Engine::Console::Error("Consent: the answer could not be encoded: " + error->message);
            } else {
                state.tcString = std::get<std::string>(std::move(encoded));
                try {
                    // Save comes first because it may throw; memory then never holds an answer
                    // that was not stored.
                    ConsentStateFile::Save(state);
                    _answer = std::move(state);
                    _collect = false;
                    stored = true;
                } catch (const System::Exception& exception) {
                    Engine::Console::Error("Consent: the answer could not be stored: " + exception.Message());
                }
            }
        }
    }
    if (stored) WriteKeys();
    ConsentScreens::CloseAll();
    RaiseHidden(preferencesWereOpen, noticeWasOpen);
    // A failed save changed nothing, so nothing is reported as changed.
    if (stored) _events.Raise(EventKind::ConsentChanged);
}

// The choices are copied out under the lock and passed on after it is released, since Answer locks
// again.
void PlatformCore::AnswerAll() {
    std::optional<ConsentChoices> all;
    {
        std::lock_guard lock(_mutex);
        if (_list) all = ConsentChoices::All(*_list);
    }
    if (all) Answer(*all);
}

void PlatformCore::CloseUnanswered() {
    const bool noticeWasOpen = ConsentScreens::NoticeOpen();
    const bool preferencesWereOpen = ConsentScreens::PreferencesOpen();
    if (!noticeWasOpen && !preferencesWereOpen) return;
    ConsentScreens::CloseAll();
    RaiseHidden(preferencesWereOpen, noticeWasOpen);
}

void PlatformCore::FailNextInitialize(std::string message) {
    std::lock_guard lock(_mutex);
    _failNext = std::move(message);
}

void PlatformCore::HoldReady(bool hold) {
    std::lock_guard lock(_mutex);
    _holdReady = hold;
}

void PlatformCore::SuppressHiddenEvents(bool suppress) {
    std::lock_guard lock(_mutex);
    _suppressHidden = suppress;
}

void PlatformCore::ForgetAnswer() {
    ConsentStateFile::Delete();
    std::lock_guard lock(_mutex);
    _answer.reset();
}

// The worker is joined before the lock is taken: a listener still running may be waiting for
// _mutex in a query, and joining it while holding the lock would never end.
void PlatformCore::Reset() {
    _events.ClearListeners();
    _events.Stop();
    ConsentScreens::CloseAll(true);
    PlatformDriver::Reset();
    std::lock_guard lock(_mutex);
    _settings = Settings{};
    _active = Settings{};
    _failNext.reset();
    _holdReady = _suppressHidden = _uiSetUp = false;
    _loading = false;
    _pendingFailure.reset();
    _noticeId.clear();
    _list.reset();
    _ready = _required = _collect = _noticePresented = false;
    _answer.reset();
}

}  // namespace Sdks::Consent::Internal
