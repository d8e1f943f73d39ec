// A one-shot label of the SDK's own screens: when created it gives its widget the text of its key with
// every "%@" replaced by the publisher's name, then removes itself (the text stays).
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/text/Text.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalPubLocalizedText : public Engine::Behaviour {
    RT_CLASS(InternalPubLocalizedText);

public:
    InternalPubLocalizedText() = default;

    // Set by the template that builds the screen.
    Engine::Ref<Engine::Text> _text;
    std::string _key;

protected:
    void Awake() override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
