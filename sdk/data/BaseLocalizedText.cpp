/*
 * Shows the text of the key when the label awakes, then either follows language switches through a
 * listener or removes the component.
 */
#include "sdk/data/BaseLocalizedText.h"

#include "engine/Ref.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/Localization.h"

namespace Zorv::Ostrel::Tools {

RT_DEFINE_TYPE(BaseLocalizedText, "Zorv.Ostrel.Tools.BaseLocalizedText", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(key);
}

System::Action<std::string> BaseLocalizedText::Listener() {
    return System::Action<std::string>(Engine::Ref<BaseLocalizedText>(this), &BaseLocalizedText::SetText);
}

void BaseLocalizedText::Awake() {
    SetText(::Localization::GetText(key));
    // The text is already set, so the component is no longer needed. Returning here leaves
    // _listeningKey empty, and OnDestroy then has no listener to remove.
    if (!::Localization::AutoLocalization()) {
        Engine::Object::Destroy(this);
        return;
    }
    ::Localization::AddListener(key, Listener());
    _listeningKey = key;
}

void BaseLocalizedText::OnDestroy() {
    if (!_listeningKey) return;
    ::Localization::RemoveListener(*_listeningKey, Listener());
    _listeningKey.reset();
}

}  // namespace Zorv::Ostrel::Tools
