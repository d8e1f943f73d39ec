/*
 * Fills the widget during Awake with the publisher's name in place of each "%@". A key without
 * text, which GetText gives as "%@", therefore shows the bare name. OstrelData is read only if
 * there is a widget.
 */
#include "sdk/data/InternalPubLocalizedText.h"

#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/OstrelData.h"
#include "sdk/data/InternalLocalization.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(InternalPubLocalizedText, "Zorv.Ostrel.Tools.Internal.InternalPubLocalizedText",
               "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(_key);
}

void InternalPubLocalizedText::Awake() {
    if (_text) {
        _text->SetText(System::Text::Replace(InternalLocalization::GetText(_key), "%@",
                                             Core::OstrelData::Instance().PublisherName));
    }
    Engine::Object::Destroy(this);
}

}  // namespace Zorv::Ostrel::Tools::Internal
