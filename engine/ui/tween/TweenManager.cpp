#include "engine/ui/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/tween/Tween.h"

namespace Engine {

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return;
    tween->_bornFrame = Time::FrameCount();
    _tweens.push_back(std::move(tween));
}

void TweenManager::Step() {
    // A callback that steps again (or a nested host frame) must not advance tweens twice.
    if (_stepping) return;
    _stepping = true;
    const std::int64_t frame = Time::FrameCount();
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // By index: callbacks may add tweens (they wait for the next frame) or clear the list.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        std::shared_ptr<Tween> tween = _tweens[i];
        if (tween->_parent != nullptr || tween->_bornFrame >= frame) continue;
        World::SafeCall([&] { tween->Advance(tween->_unscaled ? unscaled : scaled); });
    }
    std::erase_if(_tweens, [](const std::shared_ptr<Tween>& tween) {
        return tween->_parent != nullptr || !tween->IsActive();
    });
    _stepping = false;
}

void TweenManager::Clear() {
    std::vector<std::shared_ptr<Tween>> tweens;
    tweens.swap(_tweens);
    for (const auto& tween : tweens) tween->DieSilently();
}

}  // namespace Engine
