// One cell of the achievements screen: the badge (locked until the entry is complete), the glow ring that
// marks the selected cell, and the entry's points; the advanced cell adds its progress as a percentage.
// Built from the templates "AchievementItem" and "AdvancedAchievementItem".
#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "runtime/Action.h"

namespace Engine {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class AchievementItem : public Engine::Behaviour {
public:
    RT_CLASS(AchievementItem);

    // One cell's size in canvas units.
    static constexpr float WIDTH = 68.0f;
    static constexpr float HEIGHT = 96.0f;
    // The badge an incomplete entry keeps.
    static constexpr const char* LOCKED_BADGE = "ui/badge_locked";

    AchievementItem() = default;

    // The registered template "AchievementItem".
    static const Engine::Template<AchievementItem>& Template();

    void SetGlow(bool on);
    bool GlowShown() const;
    // Null keeps the badge as it is.
    void SetImage(std::shared_ptr<Engine::Sprite> sprite);
    void SetPointText(const std::string& text);
    void AddButtonAction(const System::Action<>& action);

    const Engine::Ref<Engine::GameObject>& Glow() const { return _glow; }
    const Engine::Ref<Engine::Image>& Image() const { return _image; }
    const Engine::Ref<Engine::Text>& PointText() const { return _pointText; }
    const Engine::Ref<Zorv::Tovak::View::Button>& Button() const { return _button; }

protected:
    // Builds the cell's parts on `root` for `item`; with `progress`, also the progress line, returned
    // (else null).
    static Engine::Ref<Engine::Text> BuildCell(Engine::GameObject& root, AchievementItem& item,
                                               bool progress);

private:
    static Engine::Ref<AchievementItem> Build(Engine::GameObject& root);

    Engine::Ref<Engine::GameObject> _glow;
    Engine::Ref<Zorv::Tovak::View::Button> _button;
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Text> _pointText;
};

class AdvancedAchievementItem : public AchievementItem {
public:
    RT_CLASS(AdvancedAchievementItem);

    AdvancedAchievementItem() = default;

    // The registered template "AdvancedAchievementItem".
    static const Engine::Template<AdvancedAchievementItem>& Template();

    void SetProgressText(const std::string& text);
    const Engine::Ref<Engine::Text>& ProgressText() const { return _progressText; }

private:
    static Engine::Ref<AdvancedAchievementItem> Build(Engine::GameObject& root);

    Engine::Ref<Engine::Text> _progressText;
};
