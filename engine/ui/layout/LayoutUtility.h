// What layout reads of an object: its min, preferred and flexible sizes, merged from every layout element
// on it (highest priority with an opinion wins; equal priorities take the largest), and the rect edits
// layout makes. Axis 0 is horizontal, 1 vertical.
#pragma once

namespace Engine {

class ILayoutElement;
class RectTransform;

class LayoutUtility {
public:
    LayoutUtility() = delete;

    // 0 when no element has an opinion.
    static float GetMinSize(const RectTransform& rect, int axis);
    // At least the min size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
    // 0 when no element has an opinion.
    static float GetFlexibleSize(const RectTransform& rect, int axis);

    static float GetMinWidth(const RectTransform& rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform& rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform& rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform& rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform& rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform& rect) { return GetFlexibleSize(rect, 1); }

    // All three at once (one walk over the object's components): what groups read per child.
    struct Sizes {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
    };
    static Sizes GetSizes(const RectTransform& rect, int axis);

    // The merged value of one property over the object's enabled layout elements; `defaultValue` when
    // none has an opinion (a negative or non-finite value is no opinion).
    static float GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                   float defaultValue);

    enum class Edge { Left, Right, Top, Bottom };
    // Anchors the rect to one edge of its parent (both anchors on that edge on the edge's axis) and
    // places it `inset` units in from it with `size` along the axis.
    static void SetInsetAndSizeFromParentEdge(RectTransform& rect, Edge edge, float inset, float size);
    // As above, keeping the rect's current size along the axis.
    static void SetInsetFromParentEdge(RectTransform& rect, Edge edge, float inset);
    // Makes the rect `size` long on the axis without touching its anchors.
    static void SetSizeWithCurrentAnchors(RectTransform& rect, int axis, float size);
};

}  // namespace Engine
