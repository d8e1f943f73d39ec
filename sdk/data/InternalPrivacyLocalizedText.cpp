/*
 * Fills the widget during Awake with each "%@" cut out. A key without text, which GetText gives as
 * "%@", therefore leaves the widget blank.
 */
#include "sdk/data/InternalPrivacyLocalizedText.h"

#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/InternalLocalization.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalPrivacyLocalizedText, "Zorv.Ostrel.Tools.Internal.InternalPrivacyLocalizedText",
               "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(_key);
}

void InternalPrivacyLocalizedText::Awake() {
    if (_text) _text->SetText(System::Text::Replace(InternalLocalization::GetText(_key), "%@", ""));
    Engine::Object::Destroy(this);
}

}  // namespace Zorv::Ostrel::Tools::Internal
