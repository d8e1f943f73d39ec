// A stand-in template for a screen whose own layout does not exist yet: a full-screen popup with one
// card that shows the screen's name, registered under that name.
#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/look/UiKit.h"

class PlainPopupTemplate {
public:
    PlainPopupTemplate() = delete;

    template <class T>
    static Engine::Template<T> Make(const std::string& name) {
        Engine::Template<T> made(name, [name](Engine::GameObject& root) {
            Engine::Ref<T> popup = Build<T>(root, name);
            return popup;
        });
        Engine::Templates::Register(made);
        return made;
    }

private:
    template <class T>
    static Engine::Ref<T> Build(Engine::GameObject& root, const std::string& name) {
        UiKit::StretchRoot(root);
        Engine::Ref<T> popup = root.AddComponent<T>();
        AddCard(root, name);
        return popup;
    }
    // The card with the screen's name, centred.
    static void AddCard(Engine::GameObject& root, const std::string& name);
};
