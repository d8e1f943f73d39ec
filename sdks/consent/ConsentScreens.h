// The platform's own notice and preferences screens, built in code on an overlay canvas of their own
// (kept across scene loads, sorting order 30000, 1080x1920 matched by width) over a 55 % dim that
// catches every pointer. Colours and sizes come from the theme. Scripts reach the buttons and toggles
// by name: CmpNotice/Agree, /Disagree, /LearnMore; CmpPreferences/Save, /AgreeAll, /DisagreeAll,
// /Purpose<n>, /Feature<n>, /Vendor/<id>. Main thread only.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "sdks/consent/VendorList.h"

namespace Sdks::Consent::Internal {

// What the preferences toggles say: IAB purpose and special-feature ids, vendors by text id.
struct ConsentChoices {
    std::set<int> purposes;
    std::set<int> specialFeatures;
    std::set<std::string> vendors;

    bool operator==(const ConsentChoices&) const = default;
    static ConsentChoices All(const VendorList& list);
};

// What the buttons do; each runs inside the click.
struct ScreenHandlers {
    std::function<void()> agree;
    std::function<void()> disagree;
    std::function<void()> learnMore;
    std::function<void(const ConsentChoices&)> save;
    std::function<void()> agreeAll;
    std::function<void()> disagreeAll;
};

class ConsentScreens {
public:
    ConsentScreens() = delete;

    static constexpr int SORTING_ORDER = 30000;
    static constexpr float DIM_ALPHA = 0.55f;

    static void OpenNotice(const VendorList& list, ScreenHandlers handlers);
    // Over the notice when it is open.
    static void OpenPreferences(const VendorList& list, const ConsentChoices& preset,
                                ScreenHandlers handlers);
    static bool NoticeOpen();
    static bool PreferencesOpen();
    // The toggles as they stand; empty when preferences are closed.
    static ConsentChoices CurrentChoices();
    // Hides both at once and destroys them at the end of the frame, so a click may close its own screen;
    // `immediately` (resets between tests) destroys them in the call.
    static void CloseAll(bool immediately = false);
};

}  // namespace Sdks::Consent::Internal
