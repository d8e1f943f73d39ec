// The widgets the demo popups share, built on the game's UiKit and Theme: a switch row, a text field
// and a dropdown.
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/math/Vector2.h"

namespace Engine {
class Dropdown;
class InputField;
class Toggle;
class Transform;
}  // namespace Engine

namespace App::Demo {

class DemoWidgets {
public:
    DemoWidgets() = delete;

    // A switch: a track that turns accent-coloured with its knob on the right while on.
    static Engine::Ref<Engine::Toggle> Switch(Engine::Transform& parent, std::string name,
                                              Engine::Vector2 position);
    // A labelled row of `width` with a switch at its right end.
    static Engine::Ref<Engine::Toggle> SwitchRow(Engine::Transform& parent, std::string name,
                                                 std::string label, Engine::Vector2 position, float width,
                                                 float height);
    static Engine::Ref<Engine::InputField> Field(Engine::Transform& parent, std::string name,
                                                 std::string placeholder, Engine::Vector2 position,
                                                 Engine::Vector2 size);
    static Engine::Ref<Engine::Dropdown> Choice(Engine::Transform& parent, std::string name,
                                                const std::vector<std::string>& options,
                                                Engine::Vector2 position, Engine::Vector2 size);
};

}  // namespace App::Demo
