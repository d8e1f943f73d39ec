/*
 * Keeps the settings of one group and spreads news of them downwards, while the combined state is
 * worked out upwards on demand. A setter that changes a value, or a switch on or off, walks the
 * subtree and calls each behaviour's hook. Of stores nothing, so a behaviour that asks from its
 * hook already gets the new values.
 */
#include "engine/ui/canvas/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/layout/LayoutComponentInfo.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(CanvasGroup, "Engine.CanvasGroup", "Engine") { type.Base<Behaviour>(); }

void CanvasGroup::SetAlpha(float alpha) {
    // An equal value ends here, so setting the same alpha each frame costs no walk over the
    // subtree.
    if (alpha == _alpha) return;
    _alpha = alpha;
    NotifyChanged();
}

void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == _interactable) return;
    _interactable = interactable;
    NotifyChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (blocks == _blocksRaycasts) return;
    _blocksRaycasts = blocks;
    NotifyChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == _ignoreParentGroups) return;
    _ignoreParentGroups = ignore;
    NotifyChanged();
}

void CanvasGroup::OnEnable() { NotifyChanged(); }
void CanvasGroup::OnDisable() { NotifyChanged(); }

CanvasGroup::Combined CanvasGroup::Of(const GameObject& object) {
    Combined combined;
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        bool stop = false;
        // Selectables ask this on every pointer event: known component types are told apart without casts
        // or a list of handles per level.
        for (const auto& component : at->GetGameObject().Components()) {
            // This test must come before the static_cast below, which checks nothing itself.
            if (!LayoutComponentInfo::Of(*component).canvasGroup || !component->IsAlive()) continue;
            const auto* group = static_cast<const CanvasGroup*>(component.get());
            // A disabled group is passed over whole, so its ignore flag does not end the climb
            // either.
            if (!group->IsEnabled()) continue;
            // An alpha of 0.5 on the object and 0.5 on its parent combine to 0.25.
            combined.alpha *= group->_alpha;
            combined.interactable = combined.interactable && group->_interactable;
            combined.blocksRaycasts = combined.blocksRaycasts && group->_blocksRaycasts;
            stop = stop || group->_ignoreParentGroups;
        }
        // Tested after the whole level, so the component order on one object does not matter.
        if (stop) break;
    }
    return combined;
}

void CanvasGroup::NotifyBelow(Transform& transform) {
    for (const Ref<Behaviour>& behaviour : transform.GetGameObject().GetComponents<Behaviour>()) {
        if (behaviour) behaviour->OnCanvasGroupChanged();
    }
    // Goes on through nested groups, even those that ignore their parents; a behaviour may be told
    // although its combined state is the same.
    for (Transform* child : transform.Children()) NotifyBelow(*child);
}

void CanvasGroup::NotifyChanged() {
    if (!IsAlive()) return;
    NotifyBelow(GetTransform());
}

}  // namespace Engine
