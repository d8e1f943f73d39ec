// Fades and gates a whole subtree: its alpha multiplies every graphic below, and it can make the subtree
// non-interactable or let the pointer through. Groups combine up the tree until one ignores its parents.
#pragma once

#include "engine/Behaviour.h"

namespace Engine {

class CanvasGroup : public Behaviour {
public:
    RT_CLASS(CanvasGroup);
    CanvasGroup() = default;

    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    // The groups from `object` up to and including the first that ignores its parents, combined (only
    // enabled groups count): alpha multiplied, interactable and blocksRaycasts and-ed.
    struct Combined {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Combined Of(const GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Tells every behaviour below (Behaviour::OnCanvasGroupChanged) in the same frame.
    void NotifyChanged();
    static void NotifyBelow(Transform& transform);

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace Engine
