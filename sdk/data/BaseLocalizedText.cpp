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
    if (!::Localization::AutoLocalization()) {
        Engine::Object::Destroy(this);
        return;
    }
    ::Localization::AddListener(key, Listener());
    _listening = true;
}

void BaseLocalizedText::OnDestroy() {
    if (!_listening) return;
    _listening = false;
    ::Localization::RemoveListener(key, Listener());
}

}  // namespace Zorv::Ostrel::Tools
