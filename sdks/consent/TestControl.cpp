/*
 * Passes each test command on to the shared platform core, and asks the consent screens directly
 * whether one is open. It keeps no state of its own, so what a command changes lasts in the core
 * until Reset or a later command.
 */
#include "sdks/consent/TestControl.h"

#include "sdks/consent/ConsentScreens.h"
#include "sdks/consent/PlatformCore.h"

namespace Sdks::Consent {

using Internal::PlatformCore;

void TestControl::FailNextInitialize(const std::string& message) {
    PlatformCore::Shared().FailNextInitialize(message);
}

void TestControl::HoldReady(bool hold) { PlatformCore::Shared().HoldReady(hold); }

void TestControl::AnswerAll() { PlatformCore::Shared().AnswerAll(); }

void TestControl::AnswerNone() { PlatformCore::Shared().Answer({}); }

void TestControl::Answer(const std::set<int>& purposes, const std::set<std::string>& vendors) {
    // The empty middle set is the special features, so an answer given this way opts in to none of
    // them.
    PlatformCore::Shared().Answer(Internal::ConsentChoices{purposes, {}, vendors});
}

void TestControl::CloseUnanswered() { PlatformCore::Shared().CloseUnanswered(); }

void TestControl::SuppressHiddenEvents(bool suppress) {
    PlatformCore::Shared().SuppressHiddenEvents(suppress);
}

void TestControl::ForgetAnswer() { PlatformCore::Shared().ForgetAnswer(); }

bool TestControl::NoticeOpen() { return Internal::ConsentScreens::NoticeOpen(); }

bool TestControl::PreferencesOpen() { return Internal::ConsentScreens::PreferencesOpen(); }

void TestControl::WaitForEvents() { PlatformCore::Shared().Events().WaitForEvents(); }

void TestControl::Reset() { PlatformCore::Shared().Reset(); }

}  // namespace Sdks::Consent
