// The game's static label: shows the text of its key in the player's language on the text element
// beside it, as rich text (the tables style words with markup), and follows language switches. Templates
// add it to labels whose text never comes from data.
#pragma once

#include <string>

#include "engine/ui/text/Text.h"
#include "sdk/data/BaseLocalizedText.h"

class LocalizedTMPText : public Zorv::Ostrel::Tools::BaseLocalizedTextOf<Engine::Text> {
    RT_CLASS(LocalizedTMPText);

public:
    LocalizedTMPText() = default;

    // Turns the element's rich text on and shows `value` on it; nothing without a text element.
    void SetText(const std::string& value) override;
    // "" without a text element.
    std::string GetText() const override;
};
