// The card that shows earned achievements and level-ups one at a time: it slides in from the right,
// holds, and leaves to the left. Any part of the game queues a record with Show; the queue outlives the
// toast components, so toasts queued while none exists wait for the next one.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "game/player/AchievementData.h"
#include "runtime/Queue.h"

namespace Engine {
class Image;
class RectTransform;
class Routine;
class Sequence;
class Text;
}  // namespace Engine

class Toast : public Engine::Behaviour {
public:
    RT_CLASS(Toast);

    // Canvas units: where the card waits off screen on the right (and leaves to, mirrored) and its height
    // below the top edge.
    static constexpr float OFF_SCREEN_X = 410.0f;
    static constexpr float CARD_Y = -187.0f;
    // Seconds: each move and the hold; the wait between checks of the queue.
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float HOLD_TIME = 1.0f;
    static constexpr float CHECK_INTERVAL = 1.0f;
    // The badge shown when a record's own icon cannot be loaded.
    static constexpr const char* ICON_FOLDER = "AchievementIcons/";
    static constexpr const char* DEFAULT_ICON = "achievement_default";

    Toast() = default;

    // Queues a record for the next free card. Null: ArgumentNullException.
    static void Show(std::shared_ptr<AchievementData> data);
    // A card is on screen.
    static bool Busy() { return busy; }
    static std::size_t Waiting() { return toasts.Count(); }
    // For tests: the records waiting for the card, oldest first.
    static std::vector<std::shared_ptr<AchievementData>> WaitingForTests() { return toasts.ToArray(); }
    // For tests: forgets the queue and the busy flag.
    static void ResetForTests();

    // What the scene template wires.
    void SetIcon(Engine::Ref<Engine::Image> icon) { _icon = std::move(icon); }
    void SetHeader(Engine::Ref<Engine::Text> header) { _header = std::move(header); }
    void SetDescription(Engine::Ref<Engine::Text> description) { _description = std::move(description); }
    void SetCard(Engine::Ref<Engine::RectTransform> card) { _rectTransform = std::move(card); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine Run();
    void ShowNext();
    // The card's sequence ended (finished, or killed with its target): the next card may come.
    void Release();

    static inline System::Queue<std::shared_ptr<AchievementData>> toasts;
    static inline bool busy = false;

    Engine::Ref<Engine::Image> _icon;
    Engine::Ref<Engine::Text> _header;
    Engine::Ref<Engine::Text> _description;
    Engine::Ref<Engine::RectTransform> _rectTransform;
    std::shared_ptr<Engine::Sequence> _sequence;
    // This component's card is the one on screen.
    bool _showing = false;
};
