// The plain UI text widget: the text a label shows. Layout, fonts and rendering join it later; what the
// system sets and reads is the text itself.
#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace Engine {

class Text : public Behaviour {
public:
    RT_CLASS(Text);
    Text() = default;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    std::string _text;
};

}  // namespace Engine
