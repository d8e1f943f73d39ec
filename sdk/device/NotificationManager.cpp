/*
 * Schedules and cancels repeating notifications through one lazily made implementation, and cleans
 * up on each resume while notifications are enabled. Init must come first: it adds the pause
 * listener and opens the gate that scheduling checks. A schedule request then derives an id from
 * its text, adds the average session start and hands both to the instance, which replaces an
 * earlier schedule with the same id.
 */
#include "sdk/device/NotificationManager.h"

#include <cstdint>
#include <exception>
#include <string>

#include "engine/Console.h"
#include "runtime/Action.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/Tag.h"
#include "sdk/device/NotificationManagerPlaceholder.h"

namespace Zorv::Ostrel::Tools {

using Core::Internal::Tag;

Internal::BaseNotificationManager& NotificationManager::Instance() {
    if (_Instance == nullptr) {
        try {
            _Instance =
                Core::Internal::ReflectionHelper::GetServiceInstance<Internal::BaseNotificationManager>();
        } catch (...) {
            Engine::Console::Error(
                "NotificationManager service not located, using NotificationManagerPlaceholder: " +
                System::ExceptionText(std::current_exception()));
        }
        if (_Instance == nullptr) _Instance = std::make_unique<Internal::NotificationManagerPlaceholder>();
    }
    return *_Instance;
}

void NotificationManager::SetInstanceForTests(std::unique_ptr<Internal::BaseNotificationManager> instance) {
    _Instance = std::move(instance);
}

void NotificationManager::Init() {
    if (_Initialized) return;
    // Set before the work below, so a nested or later call returns at once.
    _Initialized = true;
    Core::BaseMonoManager::AddPauseListener(System::Action<bool>(&NotificationManager::OnPause));
    Core::Log::InfoSilent(
        Tag::NOTIFICATION,
        "Permission status: " + std::string(NotificationStatusName(Instance().GetPermissionStatus())));
    Instance().Init();
}

void NotificationManager::OnPause(bool paused) {
    // The listener hears both directions; only the resume, with false, does the clean-up.
    if (paused) return;
    Internal::BaseNotificationManager& instance = Instance();
    if (!instance.Enabled) return;
    instance.CancelDisplayed();
    instance.RemoveBigPictures();
}

int NotificationManager::CreateRepeatingNotification(const std::string& title, const std::string& text,
                                                     int repeatInterval, int deltaMinutes,
                                                     const std::string& reason,
                                                     const Engine::Texture2D* bigPicture) {
    // The flag is tested first, so a call before Init does not create the instance.
    if (!_Initialized || !Instance().Enabled || repeatInterval <= 0) return 0;
    // Title and text are hashed as one string, so changing either normally gives another id and
    // leaves the earlier schedule in place.
    const int uniqueId = GetUniqueId(title + text);
    const int avgSessionStartMinute = Core::SessionTracker::GetTotalAvgSessionStartMinute();
    Instance().SendRepeatingNotification(title, text, repeatInterval, deltaMinutes, avgSessionStartMinute,
                                         reason, uniqueId, bigPicture);
    Core::Log::Info(Tag::NOTIFICATION,
                    "Repeating notification is set (p" + std::to_string(repeatInterval) + "): " + text);
    return uniqueId;
}

void NotificationManager::CancelNotification(int uniqueId) { Instance().Cancel(uniqueId); }

int NotificationManager::GetUniqueId(std::string_view text) {
    std::uint32_t even = 5381;
    std::uint32_t odd = 5381;
    const std::u16string units = System::Text::ToUtf16(text);
    // Positions count UTF-16 units, not bytes, so a character outside the basic plane takes two.
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        std::uint32_t& accumulator = i % 2 == 0 ? even : odd;
        // For "a", even becomes (5381 * 33) ^ 97 = 177604, while odd stays 5381.
        accumulator = (accumulator * 33u) ^ units[i];
    }
    // Unsigned arithmetic wraps by definition, where int overflow would be undefined. For an empty
    // text both halves are 5381 and the result is 371857150; for "a" it is 372029373.
    return static_cast<int>(even + odd * 1566083941u);
}

void NotificationManager::ResetForTests() {
    // Taken off here because the next Init adds it again; otherwise a resume could reach it twice.
    Core::BaseMonoManager::RemovePauseListener(System::Action<bool>(&NotificationManager::OnPause));
    _Instance.reset();
    _Initialized = false;
}

}  // namespace Zorv::Ostrel::Tools
