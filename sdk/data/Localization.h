// One language's table of the game's texts (an asset), and the static service that picks the player's
// language, looks texts up and tells labels the new text of their key when the language changes.
#pragma once

#include <memory>

#include "engine/Object.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools {

class Localization : public Engine::Object {
public:
    RT_CLASS(Localization);
    Localization() = default;

    // Key to text; null reads as an empty table.
    std::shared_ptr<Internal::StrStrDict> TextDict;
};

}  // namespace Zorv::Ostrel::Tools
