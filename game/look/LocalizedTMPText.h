// The game's static label: shows the text of its key in the player's language on the text element
// beside it, and follows language switches. Templates add it to labels whose text never comes from data.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "sdk/data/BaseLocalizedText.h"

class LocalizedTMPText : public Zorv::Ostrel::Tools::BaseLocalizedTextOf<Engine::Text> {
    RT_CLASS(LocalizedTMPText);

public:
    LocalizedTMPText() = default;

    // Nothing without a text element.
    void SetText(const std::string& value) override;
    // "" without a text element.
    std::string GetText() const override;
};
