// The achievements screen: a card with the summary (complete, shown, points), the selected entry's title
// and description, and a scrolled four-column grid of the catalogue's achievements (statistics are not
// listed). Built from the template "AchievementsPopup", opened with PopupController::OpenAchievements.
#pragma once

#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Template.h"
#include "game/player/AchievementItem.h"
#include "game/popups/Popup.h"

namespace Engine {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class AchievementData;

class AchievementsPopup : public Popup {
public:
    RT_CLASS(AchievementsPopup);

    static constexpr int COLUMNS = 4;

    AchievementsPopup() = default;

    // The registered template "AchievementsPopup".
    static const Engine::Template<AchievementsPopup>& Template();

    // Lists the catalogue of the scene's Achievements (none without one) and selects the first item.
    void OnCreate() override;

    // Moves the glow to `item` and shows its entry's title and description; an item not listed is ignored.
    void Select(const Engine::Ref<AchievementItem>& item);

    // The listed items in catalogue order, with their entries.
    const std::vector<Engine::Ref<AchievementItem>>& Items() const { return _items; }
    const std::vector<std::shared_ptr<AchievementData>>& Entries() const { return _entries; }
    const Engine::Ref<AchievementItem>& CurrentItem() const { return _currentAchievementItem; }

    const Engine::Ref<Engine::Text>& TitleText() const { return _title; }
    const Engine::Ref<Engine::Text>& AchievementTitle() const { return _achievementTitle; }
    const Engine::Ref<Engine::Text>& AchievementDescription() const { return _achievementDescription; }
    const Engine::Ref<Engine::RectTransform>& Grid() const { return _grid; }
    const Engine::Ref<Engine::ScrollRect>& ScrollRect() const { return _scrollRect; }
    const Engine::Ref<Zorv::Tovak::View::Button>& CloseButton() const { return _closeButton; }

private:
    static Engine::Ref<AchievementsPopup> Build(Engine::GameObject& root);
    static void OnCloseButtonClick();

    // Editor references, set by the template.
    Engine::Ref<Engine::RectTransform> _grid;
    Engine::Ref<Engine::ScrollRect> _scrollRect;
    Engine::Template<AchievementItem> _simpleAchievementTemplate;
    Engine::Template<AdvancedAchievementItem> _advancedAchievementTemplate;
    Engine::Ref<Engine::Text> _title;
    Engine::Ref<Engine::Text> _achievementTitle;
    Engine::Ref<Engine::Text> _achievementDescription;
    Engine::Ref<Zorv::Tovak::View::Button> _closeButton;

    Engine::Ref<AchievementItem> _currentAchievementItem;
    std::vector<Engine::Ref<AchievementItem>> _items;
    std::vector<std::shared_ptr<AchievementData>> _entries;
};
