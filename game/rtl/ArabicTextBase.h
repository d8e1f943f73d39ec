// What ArabicTextMeshPro and ArabicTextOrvel share: a component beside a Text that shows its own `Text`
// field shaped for right-to-left reading and wrapped line by line, so every display line reads from the
// right. The two differ only in the widget's rich-text setting and in owning their class's FixAll chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Font.h"
#include "engine/routine/Routine.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/TypeRegistration.h"

class ArabicTextBase : public Engine::Behaviour {
    RT_CLASS(ArabicTextBase);

public:
    // The source text, in logical order; set where the component is built.
    std::string Text;
    // Keep the Arabic diacritics.
    bool ShowTashkeel = false;
    // Show digits as Arabic-Indic digits.
    bool UseHinduNumbers = false;

    // The widget on the same object (found at Start), and what the deferred fix last saw.
    Engine::Ref<Engine::Text> txt;
    std::string OldText;
    std::int32_t OldFontSize = 0;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Vector2 OldDeltaSize;
    bool OldEnabled = false;
    // Ancestors with a RectTransform, nearest first.
    std::vector<Engine::Ref<Engine::RectTransform>> OldRectTransformParents;
    Engine::Vector2 OldScreenRect;

    // Shapes `Text` and lays it into the widget now: one forced canvas update per source line.
    void FixTextForUI();
    // Starts the deferred fix: a frame later, FixTextForUI and a new record of the Old* fields.
    void FixArabicText();
    // The deferred fix, only when the text, the font size, the rect's size delta, the widget's enabled
    // state, the screen size or the ancestors differ from the last record.
    void ForceFix();

    // Forced canvas updates made by these components since start (a cost probe for tests and benches).
    static std::int64_t ForcedCanvasUpdates() { return _forcedCanvasUpdates; }

protected:
    ArabicTextBase();

    void Awake() override;
    void Start() override;
    // Runs the full fix only when something it reads changed: ForceFix's inputs (at full precision), the
    // shaping flags, the widget's face, style, wrapping and laid-out width, or the widget's text against
    // the last result written, so text written into the widget by other code is replaced the next frame.
    void Update() override;
    void OnDestroy() override;

    virtual System::Chain<System::Action<>>& FixAllChain() = 0;
    virtual bool SupportsRichText() const = 0;

    // Waits one frame, then calls every registration of `chain` (a static chain, so the pointer lives).
    static Engine::Routine FixAllNextFrameOf(System::Chain<System::Action<>>* chain);

private:
    // What the per-frame fix depends on.
    struct FixInputs {
        std::string text;
        bool showTashkeel = false;
        bool useHinduNumbers = false;
        float fontSize = 0;
        Engine::Font* font = nullptr;
        Engine::FontStyle fontStyle = Engine::FontStyle::Normal;
        bool richText = false;
        Engine::HorizontalWrapMode wrap = Engine::HorizontalWrapMode::Wrap;
        Engine::Vector2 deltaSize;
        float width = 0;
        bool enabled = false;
        Engine::Vector2 screen;
        std::vector<Engine::Ref<Engine::RectTransform>> parents;
        friend bool operator==(const FixInputs&, const FixInputs&) = default;
    };

    Engine::Routine DeferredFix();
    System::Action<> FixArabicTextAction();
    std::vector<Engine::Ref<Engine::RectTransform>> CollectParents() const;
    FixInputs CurrentInputs() const;
    static Engine::Vector2 ScreenSize();

    std::optional<FixInputs> _lastInputs;
    std::string _lastWritten;
    bool _registered = false;
    static inline std::int64_t _forcedCanvasUpdates = 0;
};
