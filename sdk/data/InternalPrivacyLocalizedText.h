// A one-shot label of the SDK's own screens: when created it gives its widget the text of its key with every
// "%@" (the publisher's place) left out, then removes itself (the text stays; SDK screens do not follow a
// language switch).
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/text/Text.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalPrivacyLocalizedText : public Engine::Behaviour {
    RT_CLASS(InternalPrivacyLocalizedText);

public:
    InternalPrivacyLocalizedText() = default;

    // Set by the template that builds the screen.
    Engine::Ref<Engine::Text> _text;
    std::string _key;

protected:
    void Awake() override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
