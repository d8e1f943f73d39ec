/*
 * Writes the text of _key into the widget during Awake, any "%@" included, then destroys the
 * component itself and not its object.
 */
#include "sdk/data/InternalLocalizedText.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/InternalLocalization.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalLocalizedText, "Zorv.Ostrel.Tools.Internal.InternalLocalizedText", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(_key);
}

void InternalLocalizedText::Awake() {
    if (_text) _text->SetText(InternalLocalization::GetText(_key));
    Engine::Object::Destroy(this);
}

}  // namespace Zorv::Ostrel::Tools::Internal
