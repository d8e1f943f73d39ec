// One row of a ranking (the round's results, the leaderboards): place, cup, name, level badge, game-type
// label and points over a background, clickable when the screen gives it an action.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/math/Color.h"
#include "runtime/Action.h"

namespace Engine {
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace Engine

namespace Zorv::Tovak::View {
class Button;
}

class ResultItem : public Engine::Behaviour {
public:
    RT_CLASS(ResultItem);

    static constexpr float HEIGHT = 44.0f;

    ResultItem() = default;

    // The registered template "ResultItem": anchored at its container's top, full width.
    static const Engine::Template<ResultItem>& Template();

    // Null hides the icon.
    void SetIcon(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetGameType(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetBG(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetLevelBG(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetUserName(const std::string& name);
    void SetPoints(const std::string& points);
    void SetLevel(std::int32_t level);
    void SetIndex(std::int32_t index);
    // The name, points and index; the level keeps its own colour.
    void SetTextColors(Engine::Color color);
    // Replaces the click action; the button is interactable exactly when an action is given.
    void SetOnClick(const System::Action<>& action);
    void SetPosition(float x, float y);
    float GetHolderSizeY() const;

    const Engine::Ref<Engine::Image>& IconImage() const { return _iconImage; }
    const Engine::Ref<Engine::Image>& GameTypeImage() const { return _gameTypeImage; }
    const Engine::Ref<Engine::Image>& BGImage() const { return _bgImage; }
    const Engine::Ref<Engine::Image>& LevelBGImage() const { return _levelBGImage; }
    const Engine::Ref<Engine::Text>& UserNameText() const { return _userNameText; }
    const Engine::Ref<Engine::Text>& PointsText() const { return _pointsText; }
    const Engine::Ref<Engine::Text>& LevelText() const { return _levelText; }
    const Engine::Ref<Engine::Text>& IndexText() const { return _indexText; }
    const Engine::Ref<Engine::RectTransform>& Holder() const { return _holder; }
    const Engine::Ref<Zorv::Tovak::View::Button>& Button() const { return _button; }

protected:
    // Builds the row's parts on `root`, `height` units high, with room for an extra line under the name
    // when `extraLine` is set; returns the rect of that line's place, null without it.
    static Engine::Ref<Engine::RectTransform> BuildRow(Engine::GameObject& root, ResultItem& item,
                                                       float height, bool extraLine);

private:
    // The one listener the button ever gets: it runs the action of the moment.
    void OnButtonClicked();

    Engine::Ref<Engine::Image> _iconImage;
    Engine::Ref<Engine::Image> _gameTypeImage;
    Engine::Ref<Engine::Image> _bgImage;
    Engine::Ref<Engine::Image> _levelBGImage;
    Engine::Ref<Engine::Text> _userNameText;
    Engine::Ref<Engine::Text> _pointsText;
    Engine::Ref<Engine::Text> _levelText;
    Engine::Ref<Engine::Text> _indexText;
    Engine::Ref<Engine::RectTransform> _holder;
    Engine::Ref<Zorv::Tovak::View::Button> _button;
    System::Action<> _onClick;
    bool _relayAdded = false;
};
