// The named drawing layers canvases sort by: "Default" (id 0) exists from the start; layers added later
// draw above the ones before them.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class SortingLayer {
public:
    SortingLayer() = delete;

    // Adds a layer above every existing one and returns its id; an existing name returns its id.
    static int Add(std::string_view name);
    // The id of the named layer, or 0 for an unknown name.
    static int NameToID(std::string_view name);
    // The layer's name, or "" for an unknown id.
    static std::string IDToName(int id);
    // The layer's place in drawing order (0 for "Default"); an unknown id sorts as "Default".
    static int GetLayerValueFromID(int id);
    // Back to "Default" alone (tests).
    static void Reset();
};

}  // namespace Engine
