// The game's page of the hidden administrator panel: five developer buttons and a result line. The
// first looks up the old app's Turkish nickname (with the lookup's side effects); the others are free
// slots. DeveloperData names the template "CustomAdminPanel", which the admin shell's game tab shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Template.h"

namespace Engine {
class Text;
}
namespace Zorv::Tovak::View {
class Button;
}

class CustomAdminPanel : public Engine::Behaviour {
public:
    RT_CLASS(CustomAdminPanel);

    static constexpr std::string_view TEMPLATE_NAME = "CustomAdminPanel";
    static constexpr int BUTTON_COUNT = 5;
    // What the result line shows for an empty or missing text.
    static constexpr std::string_view EMPTY_TEXT = "---";
    // The page's size in game canvas units; the admin shell scales it to its own width.
    static constexpr float WIDTH = 340.0f;
    static constexpr float HEIGHT = 452.0f;

    CustomAdminPanel() = default;

    // The page as a root object carrying this component; registered under TEMPLATE_NAME.
    static const Engine::Template<Engine::GameObject>& Template();

    // Shows the text on the result line, or "---" when it is empty or none.
    void SetUDIDText(const std::optional<std::string>& text);
    // The old app's Turkish nickname (UserDataFixer::TryGetOldNick), shown on the result line. Without one
    // Turkish is marked fixed; with one the current language's first game counts as played.
    void UDIDTry1();
    void UDIDTry2() {}
    void UDIDTry3() {}
    void UDIDTry4() {}
    void UDIDTry5() {}

    // The button bound to UDIDTry<number>, number 1 to 5; null otherwise.
    Engine::Ref<Zorv::Tovak::View::Button> UDIDButton(int number) const;
    Engine::Ref<Engine::Text> UDIDText() const { return _udidText; }

protected:
    // Binds the five buttons to their UDIDTry methods.
    void Awake() override;

private:
    static Engine::Ref<Engine::GameObject> Build(Engine::GameObject& root);

    Engine::Ref<Zorv::Tovak::View::Button> _udidButton1;
    Engine::Ref<Zorv::Tovak::View::Button> _udidButton2;
    Engine::Ref<Zorv::Tovak::View::Button> _udidButton3;
    Engine::Ref<Zorv::Tovak::View::Button> _udidButton4;
    Engine::Ref<Zorv::Tovak::View::Button> _udidButton5;
    Engine::Ref<Engine::Text> _udidText;
};
