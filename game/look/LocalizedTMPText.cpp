/*
 * Writes a key's text to a text element as rich text and reads it back, doing nothing or giving ""
 * without one.
 */
#include "game/look/LocalizedTMPText.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LocalizedTMPText, "LocalizedTMPText", "Game") {
    type.Base<Zorv::Ostrel::Tools::BaseLocalizedText>();
}

void LocalizedTMPText::SetText(const std::string& value) {
    if (!text) return;
    text->SetSupportRichText(true);
    text->SetText(value);
}

std::string LocalizedTMPText::GetText() const { return text ? text->GetText() : std::string(); }
