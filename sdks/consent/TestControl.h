// What tests (and only tests) do to the consent platform: choose its answers, answer or close its open
// screen as a user would, and wait until every event it raised has been delivered.
#pragma once

#include <set>
#include <string>

namespace Sdks::Consent {

class TestControl {
public:
    TestControl() = delete;

    // The next Initialize raises error with this message instead of ready.
    static void FailNextInitialize(const std::string& message = "initialization failed");
    // While held, ready is not raised (it comes once released and due).
    static void HoldReady(bool hold);

    // Answer the open notice or preferences screen: everything, nothing, or the chosen purposes (IAB ids)
    // and vendors (text ids). Nothing happens when no screen is open.
    static void AnswerAll();
    static void AnswerNone();
    static void Answer(const std::set<int>& purposes, const std::set<std::string>& vendors);
    // Closes the open screen without an answer (hidden events still come, nothing is stored).
    static void CloseUnanswered();
    // While on, the hidden events are not raised.
    static void SuppressHiddenEvents(bool suppress);
    // Deletes the stored answer, as a fresh install would have none.
    static void ForgetAnswer();

    static bool NoticeOpen();
    static bool PreferencesOpen();

    // Returns once every event raised so far has been delivered to the listeners.
    static void WaitForEvents();
    // Removes the listeners, joins the event thread, closes the screens and forgets the settings.
    static void Reset();
};

}  // namespace Sdks::Consent
