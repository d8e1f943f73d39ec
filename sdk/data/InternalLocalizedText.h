// A one-shot label of the SDK's own screens: when created it gives its widget the text of its key in the
// SDK's own table, then removes itself (the text stays; SDK screens do not follow a language switch).
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/text/Text.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class InternalLocalizedText : public Engine::Behaviour {
    RT_CLASS(InternalLocalizedText);

public:
    InternalLocalizedText() = default;

    // Set by the template that builds the screen.
    Engine::Ref<Engine::Text> _text;
    std::string _key;

protected:
    void Awake() override;
};

}  // namespace Zorv::Ostrel::Tools::Internal
