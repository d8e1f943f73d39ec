// Right-to-left text on the object's Text, driven with rich text off (the text shows literally). Every
// live one is in FixAll; start fixAllNextFrame to have them all refit their text a frame later.
#pragma once

#include "engine/routine/Routine.h"
#include "game/rtl/ArabicTextBase.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class ArabicTextOrvel : public ArabicTextBase {
    RT_CLASS(ArabicTextOrvel);

public:
    ArabicTextOrvel() = default;

    static inline System::Chain<System::Action<>> FixAll;
    // Waits one frame, then calls every FixArabicText in FixAll. Start it on any behaviour.
    static Engine::Routine fixAllNextFrame() { return FixAllNextFrameOf(&FixAll); }

protected:
    System::Chain<System::Action<>>& FixAllChain() override { return FixAll; }
    bool SupportsRichText() const override { return false; }
};
