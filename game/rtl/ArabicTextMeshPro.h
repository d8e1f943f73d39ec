// Right-to-left text on the object's Text, driven with rich text on (markup in the text styles it, and the
// word reversal splits tags as it splits words). Every live one is in FixAll; start fixAllNextFrame to have
// them all refit their text a frame later.
#pragma once

#include "engine/routine/Routine.h"
#include "game/rtl/ArabicTextBase.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

class ArabicTextMeshPro : public ArabicTextBase {
    RT_CLASS(ArabicTextMeshPro);

public:
    ArabicTextMeshPro() = default;

    static inline System::Chain<System::Action<>> FixAll;
    // Waits one frame, then calls every FixArabicText in FixAll. Start it on any behaviour.
    static Engine::Routine fixAllNextFrame() { return FixAllNextFrameOf(&FixAll); }

protected:
    System::Chain<System::Action<>>& FixAllChain() override { return FixAll; }
    bool SupportsRichText() const override { return true; }
};
