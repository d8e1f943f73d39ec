// The SDK's local notifications as the game uses them: a repeating notification scheduled and cancelled
// by id, through the implementation the service locator picks once per run (the placeholder off
// Android). The start-up's late stage calls Init; until then nothing is scheduled. Tests put their own
// implementation in the slot.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/device/BaseNotificationManager.h"

namespace Engine {
class Texture2D;
}

namespace Zorv::Ostrel::Tools {

class NotificationManager {
public:
    NotificationManager() = delete;

    // Made on first use; the placeholder when the locator cannot make one (with one console error).
    static Internal::BaseNotificationManager& Instance();
    // Replaces the instance (null: made again on next use). For tests.
    static void SetInstanceForTests(std::unique_ptr<Internal::BaseNotificationManager> instance);

    static bool Initialized() { return _Initialized; }
    // Once per run: the resume listener (clears what the system shows and the stored pictures), the
    // permission line under "NOTI", then the instance's own Init. Later calls do nothing.
    static void Init();

    // The id of a notification repeating every `repeatInterval` days, first due the next day at the
    // player's average session start minute plus `deltaMinutes`; scheduling the same title and text again
    // replaces it. 0 when nothing is scheduled: before Init, switched off, or an interval of 0 or less.
    static int CreateRepeatingNotification(const std::string& title, const std::string& text,
                                           int repeatInterval, int deltaMinutes, const std::string& reason,
                                           const Engine::Texture2D* bigPicture = nullptr);
    // The instance's Cancel; an id never scheduled (0 too) has no effect.
    static void CancelNotification(int uniqueId);

    // The id of a text, the same in every run: two 33-times accumulators over the text's UTF-16 units
    // (even and odd positions), stopping at a zero unit, combined in wrapping 32-bit arithmetic.
    static int GetUniqueId(std::string_view text);

    // For tests: not initialized, no listener, no instance.
    static void ResetForTests();

private:
    static void OnPause(bool paused);

    static inline std::unique_ptr<Internal::BaseNotificationManager> _Instance;
    static inline bool _Initialized = false;
};

}  // namespace Zorv::Ostrel::Tools
