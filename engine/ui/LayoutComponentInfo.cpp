#include "engine/ui/LayoutComponentInfo.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutSelfController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

LayoutComponentInfo LayoutComponentInfo::Of(const Component& component) {
    // Keyed by the type_info's address: a type seen through two copies of its type_info just gets two
    // equal entries. A program has a few dozen component types, so a flat list searched by pointer beats
    // hashing; the most recent hit is tried first, as objects repeat the same few types.
    static std::vector<std::pair<const std::type_info*, LayoutComponentInfo>> cache;
    static std::size_t last = 0;
    const std::type_info* type = &typeid(component);
    if (last < cache.size() && cache[last].first == type) return cache[last].second;
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].first == type) {
            last = i;
            return cache[i].second;
        }
    }
    {
        LayoutComponentInfo info;
        info.element = dynamic_cast<const ILayoutElement*>(&component) != nullptr;
        info.controller = dynamic_cast<const ILayoutController*>(&component) != nullptr;
        info.selfController = dynamic_cast<const ILayoutSelfController*>(&component) != nullptr;
        info.layoutElement = dynamic_cast<const LayoutElement*>(&component) != nullptr;
        info.canvas = dynamic_cast<const Canvas*>(&component) != nullptr;
        info.rect = dynamic_cast<const RectTransform*>(&component) != nullptr;
        info.behaviour = dynamic_cast<const Behaviour*>(&component) != nullptr;
        cache.emplace_back(type, info);
    }
    last = cache.size() - 1;
    return cache[last].second;
}

}  // namespace Engine
