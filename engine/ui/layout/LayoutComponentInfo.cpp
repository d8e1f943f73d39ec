/*
 * Answers which layout and canvas roles a component plays by examining its dynamic type once and
 * keeping the answer. The inline Of in the header reads the pointer stored in the component and
 * comes to Remember only while that pointer is null. Remember searches a cache shared by the whole
 * process and calls Describe for a type it has not met. ElementOf and ControllerOf then turn a
 * component into its interface by adding the byte offset that Describe measured.
 */
#include "engine/ui/layout/LayoutComponentInfo.h"

#include <deque>
#include <typeinfo>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalLayoutGroup.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/ILayoutSelfController.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/text/Text.h"

namespace Engine {
namespace {

// Both pointers must belong to the same object. The result is signed because a base may lie before
// the Component part as well as after it.
std::ptrdiff_t OffsetOf(const void* part, const Component& component) {
    return static_cast<const char*>(part) - reinterpret_cast<const char*>(&component);
}

LayoutComponentInfo Describe(const Component& component) {
    LayoutComponentInfo info;
    // Component is unrelated to the interfaces, so these are cross casts, resolved at run time
    // through the most-derived object.
    const auto* element = dynamic_cast<const ILayoutElement*>(&component);
    const auto* controller = dynamic_cast<const ILayoutController*>(&component);
    info.element = element != nullptr;
    info.controller = controller != nullptr;
    // Without the interface the offset stays 0, which would point at the component itself, so the
    // flag has to be tested before the offset is used.
    if (element != nullptr) info.elementOffset = OffsetOf(element, component);
    if (controller != nullptr) info.controllerOffset = OffsetOf(controller, component);
    info.selfController = dynamic_cast<const ILayoutSelfController*>(&component) != nullptr;
    info.layoutElement = dynamic_cast<const LayoutElement*>(&component) != nullptr;
    info.canvas = dynamic_cast<const Canvas*>(&component) != nullptr;
    info.rect = dynamic_cast<const RectTransform*>(&component) != nullptr;
    info.behaviour = dynamic_cast<const Behaviour*>(&component) != nullptr;
    info.graphic = dynamic_cast<const Graphic*>(&component) != nullptr;
    info.canvasGroup = dynamic_cast<const CanvasGroup*>(&component) != nullptr;
    info.rectMask = dynamic_cast<const RectMask*>(&component) != nullptr;
    info.canvasScaler = dynamic_cast<const CanvasScaler*>(&component) != nullptr;
    // Exact types only: a subclass may lay out by more than its base notes.
    const std::type_info& type = typeid(component);
    // An element or controller left out here, such as a subclass of GridLayoutGroup, counts as
    // opaque to LayoutRebuilder, whose Run then does not skip its passes.
    info.notesLayoutChanges = type == typeid(HorizontalLayoutGroup) || type == typeid(VerticalLayoutGroup) ||
                              type == typeid(GridLayoutGroup) || type == typeid(ContentSizeFitter) ||
                              type == typeid(LayoutElement);
    info.layoutSizesOnRead = type == typeid(Text);
    return info;
}

}  // namespace

const LayoutComponentInfo& LayoutComponentInfo::Remember(const Component& component) {
    // Keyed by the type_info's address: a type seen through two copies of its type_info just gets two
    // equal entries. A deque keeps the entries where they are as it grows, so components may point at them.
    static std::deque<std::pair<const std::type_info*, LayoutComponentInfo>> cache;
    // The dynamic type, so the component must be fully constructed: inside a base constructor
    // typeid names that base, and its entry would stay with the object.
    const std::type_info* type = &typeid(component);
    for (const auto& entry : cache) {
        if (entry.first == type) {
            component._layoutInfo = &entry.second;
            return entry.second;
        }
    }
    cache.emplace_back(type, Describe(component));
    component._layoutInfo = &cache.back().second;
    return cache.back().second;
}

ILayoutElement* LayoutComponentInfo::ElementOf(const Component& component) const {
    // Undoes OffsetOf: with an offset of 16, the interface starts 16 bytes past the Component
    // part.
    auto* base = const_cast<char*>(reinterpret_cast<const char*>(&component));
    return reinterpret_cast<ILayoutElement*>(base + elementOffset);
}

ILayoutController* LayoutComponentInfo::ControllerOf(const Component& component) const {
    auto* base = const_cast<char*>(reinterpret_cast<const char*>(&component));
    return reinterpret_cast<ILayoutController*>(base + controllerOffset);
}

}  // namespace Engine
