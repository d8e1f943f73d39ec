// A phone platform's ad-tracking authorization and advertising id. The status lives in
// <data folder>/consent/tracking.json; while it is NotDetermined, RequestAuthorization shows the
// platform's two-button prompt, which is answered once per install. Every answer reaches its callback one
// frame later, on the main thread. While Authorized the advertising id is a random lower-case GUID made
// once per data folder; otherwise it is all zeros. The id is never logged. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Sdks::Consent {

enum class TrackingStatus : std::int32_t {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

class TrackingAuthorization {
public:
    using StatusCallback = std::function<void(TrackingStatus status)>;
    using AdvertisingIdCallback =
        std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

    // What the platform answers as the id while tracking is not authorized.
    static constexpr std::string_view ZERO_ID = "00000000-0000-0000-0000-000000000000";

    TrackingAuthorization() = delete;

    // The stored status; NotDetermined when nothing (readable) is stored.
    static TrackingStatus Status();
    // While NotDetermined: opens the prompt (or joins the open one) and answers the user's choice. Otherwise
    // answers the status. The callback may be empty.
    static void RequestAuthorization(StatusCallback callback);
    // The id, whether tracking is enabled and an error message (empty unless the fetch failed, which
    // answers an empty id).
    static void GetAdvertisingId(AdvertisingIdCallback callback);
    // True from RequestAuthorization opening the prompt until it is answered.
    static bool PromptOpen();

    // What tests (and the app's command line) do to the platform.
    class TestControl {
    public:
        TestControl() = delete;

        // Stores the status as the device's settings would (the advertising id stays).
        static void SetStatus(TrackingStatus status);
        // How the next prompts are answered: at once (in the frame after they open) with `answer`, or,
        // with none (the default), not at all until a person or AnswerPrompt answers.
        static void SetPromptAnswer(std::optional<TrackingStatus> answer);
        // The next GetAdvertisingId answers an empty id, tracking off and this message.
        static void FailNextAdvertisingIdFetch(std::string message = "The advertising id is not available");
        // Answers the open prompt as its buttons do (Authorized: Allow; Denied: Ask not to track); nothing
        // when no prompt is open.
        static void AnswerPrompt(TrackingStatus answer);
        // Closes the prompt, drops every pending answer and setting, and forgets what was read from the
        // data folder (the file stays).
        static void Reset();
    };

private:
    // Stores the answer, closes the prompt and answers everyone waiting: in this call when `deliverNow`
    // (already in the dispatcher's frame), else in the next frame.
    static void Answer(TrackingStatus answer, bool deliverNow);
};

}  // namespace Sdks::Consent
