/*
 * Finds the clip for an object by walking from it to the top of its tree and narrowing the result
 * at each enabled mask.
 */
#include "engine/ui/canvas/RectMask.h"

#include <algorithm>

#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(RectMask, "Engine.RectMask", "Engine") { type.Base<Behaviour>(); }

std::optional<Engine::Rect> RectMask::ClipOf(const GameObject& object) {
    std::optional<Engine::Rect> clip;
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        const RectTransform* rect = at->AsRectTransform();
        if (rect == nullptr) continue;
        const Ref<RectMask> mask = at->GetGameObject().GetComponent<RectMask>();
        if (!mask || !mask->IsEnabled()) continue;
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 are the lower-left and upper-right ones.
        const Engine::Rect own = Engine::Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
        if (!clip) {
            clip = own;
        } else {
            clip =
                Engine::Rect::MinMax(std::max(clip->XMin(), own.XMin()), std::max(clip->YMin(), own.YMin()),
                                     std::min(clip->XMax(), own.XMax()), std::min(clip->YMax(), own.YMax()));
            // Masks that do not overlap, such as 0..10 and 20..30, meet as 20..10. The negative
            // extent becomes zero, so the result is an empty clip, which differs from having no
            // clip.
            if (clip->width < 0.0f) clip->width = 0.0f;
            if (clip->height < 0.0f) clip->height = 0.0f;
        }
    }
    return clip;
}

}  // namespace Engine
