/*
 * Keeps a Text widget showing the source text shaped for right-to-left reading. Start finds the
 * widget and joins the class's FixAll chain; Update then compares a snapshot of the inputs each
 * frame and calls FixTextForUI when it differs. On a second path, FixArabicText waits a frame,
 * refits regardless and records the Old* fields, which ForceFix compares with the present state.
 * The two paths keep separate records, so a deferred fix does not renew Update's snapshot.
 */
#include "game/rtl/ArabicTextBase.h"

#include <cstddef>
#include <string_view>

#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/routine/WaitFrame.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/text/ArabicFixer.h"
#include "game/rtl/ArabicTextLines.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(ArabicTextBase, "ArabicTextBase", "Game") {
    type.Base<Engine::Behaviour>();
    RT_FIELD(Text);
    RT_FIELD(ShowTashkeel);
    RT_FIELD(UseHinduNumbers);
}

namespace {

// The engine's vector equality: a squared distance below this counts as equal.
constexpr float kVectorTolerance = 9.99999944e-11f;

// Vectors less than about 1e-5 apart count as equal: a difference of 0.000005 squares to 2.5e-11,
// under the limit.
bool ApproximatelyEqual(Engine::Vector2 a, Engine::Vector2 b) {
    return (a - b).SqrMagnitude() < kVectorTolerance;
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

ArabicTextBase::ArabicTextBase() : OldScreenRect(ScreenSize()) {}

Engine::Vector2 ArabicTextBase::ScreenSize() {
    return {static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
}

// Starts at the parent, so the component's own rect is not listed; an ancestor without a
// RectTransform is passed over and the walk goes on.
std::vector<Engine::Ref<Engine::RectTransform>> ArabicTextBase::CollectParents() const {
    std::vector<Engine::Ref<Engine::RectTransform>> parents;
    for (const Engine::Transform* at = GetGameObject().GetTransform().Parent(); at != nullptr;
         at = at->Parent()) {
        if (Engine::Ref<Engine::RectTransform> rect =
                at->GetGameObject().GetComponent<Engine::RectTransform>())
            parents.push_back(rect);
    }
    return parents;
}

System::Action<> ArabicTextBase::FixArabicTextAction() {
    return System::Action<>(Engine::Ref<ArabicTextBase>(this), &ArabicTextBase::FixArabicText);
}

void ArabicTextBase::Awake() { OldRectTransformParents = CollectParents(); }

void ArabicTextBase::Start() {
    txt = GetComponent<Engine::Text>();
    rectTransform = GetComponent<Engine::RectTransform>();
    if (txt) txt->SetSupportRichText(SupportsRichText());
    FixAllChain().Add(FixArabicTextAction());
    _registered = true;
}

void ArabicTextBase::OnDestroy() {
    // A component destroyed before its Start has no entry in the chain.
    if (!_registered) return;
    FixAllChain().Remove(FixArabicTextAction());
    _registered = false;
}

void ArabicTextBase::FixTextForUI() {
    if (!txt) return;
    if (Text.empty()) {
        txt->SetText("");
        return;
    }
    const std::string shaped =
        WithoutCarriageReturns(Engine::ArabicFixer::Fix(Text, ShowTashkeel, UseHinduNumbers));
    txt->SetText("");
    std::string result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = shaped.find('\n', start);
        const std::string_view line = std::string_view(shaped).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        // Shaped "D C B A", with A read first, goes in as "A B C D"; if the widget wraps after B,
        // the rebuilt lines are "B A" and "D C", so the first words stay on top.
        txt->SetText(ArabicTextLines::ReverseWords(line));
        // The line starts read below belong to the text just set only once layout has run.
        Engine::Canvas::ForceUpdateCanvases();
        ++_forcedCanvasUpdates;
        std::vector<int> starts;
        for (const Engine::LineInfo& info : txt->GetLines()) starts.push_back(info.startCharIdx);
        // Each rebuilt line ends in a line feed, so source lines join without a separator and the
        // surplus at the end is dropped after the loop.
        result += ArabicTextLines::RebuildLines(txt->GetText(), starts);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!result.empty() && result.back() == '\n') result.pop_back();
    txt->SetText(std::move(result));
}

void ArabicTextBase::FixArabicText() { StartRoutine(DeferredFix()); }

Engine::Routine ArabicTextBase::DeferredFix() {
    co_await Engine::WaitFrame();
    FixTextForUI();
    OldText = Text;
    if (txt) {
        OldFontSize = static_cast<std::int32_t>(txt->FontSize());
        OldEnabled = txt->IsEnabled();
    }
    if (rectTransform) OldDeltaSize = rectTransform->SizeDelta();
    OldScreenRect = ScreenSize();
    OldRectTransformParents = CollectParents();
}

void ArabicTextBase::ForceFix() {
    // The size record is truncated, so a size of 30.7 never equals its record of 30 and counts as
    // changed on each call. A missing widget or rect counts as changed too.
    const bool unchanged = OldText == Text && txt && txt->FontSize() == static_cast<float>(OldFontSize) &&
                           rectTransform && ApproximatelyEqual(rectTransform->SizeDelta(), OldDeltaSize) &&
                           txt->IsEnabled() == OldEnabled && ScreenSize() == OldScreenRect &&
                           CollectParents() == OldRectTransformParents;
    if (!unchanged) FixArabicText();
}

// Needs a non-null txt, which Update checks first; the rect may be missing.
ArabicTextBase::FixInputs ArabicTextBase::CurrentInputs() const {
    FixInputs inputs;
    inputs.text = Text;
    inputs.showTashkeel = ShowTashkeel;
    inputs.useHinduNumbers = UseHinduNumbers;
    inputs.fontSize = txt->FontSize();
    inputs.font = txt->Font();
    inputs.fontStyle = txt->FontStyle();
    inputs.richText = txt->SupportRichText();
    inputs.wrap = txt->HorizontalOverflow();
    if (rectTransform) {
        inputs.deltaSize = rectTransform->SizeDelta();
        inputs.width = rectTransform->Rect().width;
    }
    inputs.enabled = txt->IsEnabled();
    inputs.screen = ScreenSize();
    inputs.parents = CollectParents();
    return inputs;
}

void ArabicTextBase::Update() {
    if (!txt) return;
    if (Text.empty()) {
        txt->SetText("");
        // Without a snapshot, the next non-empty text is refitted even if it equals the earlier
        // one.
        _lastInputs.reset();
        return;
    }
    FixInputs inputs = CurrentInputs();
    if (_lastInputs && *_lastInputs == inputs && txt->GetText() == _lastWritten) return;
    FixTextForUI();
    // Taken again after the fix, because the forced layout may change the width; the older
    // snapshot would then cause another fix next frame.
    _lastInputs = CurrentInputs();
    _lastWritten = txt->GetText();
}

Engine::Routine ArabicTextBase::FixAllNextFrameOf(System::Chain<System::Action<>>* chain) {
    co_await Engine::WaitFrame();
    chain->Invoke();
}
