// The base of labels that show the text of a key in the player's language: on creation the label shows
// its key's text and, with auto-localization on, follows every language switch until it is destroyed.
// Derived components say how their widget shows a text.
#pragma once

#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "runtime/Action.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools {

class BaseLocalizedText : public Engine::Behaviour {
    RT_CLASS(BaseLocalizedText);

public:
    // The key looked up; set by the template that builds the label.
    std::string key;

    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;

protected:
    BaseLocalizedText() = default;
    void Awake() override;
    void OnDestroy() override;

private:
    // Bound weakly, so a raise that reaches a label destroyed meanwhile fails cleanly instead of calling
    // into a dead object.
    System::Action<std::string> Listener();

    // The key registered at creation: a key changed later must not strand the registration.
    std::optional<std::string> _listeningKey;
};

// The label over a widget of type T (held through a Ref).
template <class T>
class BaseLocalizedTextOf : public BaseLocalizedText {
public:
    Engine::Ref<T> text;

protected:
    BaseLocalizedTextOf() = default;
};

}  // namespace Zorv::Ostrel::Tools
