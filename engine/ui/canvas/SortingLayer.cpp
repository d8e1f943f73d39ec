/*
 * Keeps one list of sorting layers for the whole program and answers lookups by scanning it. Add
 * appends to the list and takes ids from a counter, so an id says nothing about place. A canvas
 * stores just the id, and its name accessors translate through this list.
 */
#include "engine/ui/canvas/SortingLayer.h"

#include <vector>

#include "engine/ui/canvas/Canvas.h"
#include "runtime/Exception.h"

namespace Engine {

namespace {

struct Layer {
    int id;
    std::string name;
};

// In drawing order: a layer's value is its index. Ids stay with their layer, so a canvas keeps its layer
// whatever is added later.
struct Layers {
    std::vector<Layer> list{{0, "Default"}};
    int nextId = 1;
};

Layers& L() {
    static Layers layers;
    return layers;
}

// The pointer leads into the vector, so it holds only until the next Add or Reset.
const Layer* FindByName(std::string_view name) {
    for (const Layer& layer : L().list) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

}  // namespace

int SortingLayer::Add(std::string_view name) {
    if (name.empty()) throw System::ArgumentException("A sorting layer needs a name.", "name");
    if (const Layer* existing = FindByName(name)) return existing->id;
    Layers& layers = L();
    const int id = layers.nextId++;
    layers.list.push_back(Layer{id, std::string(name)});
    return id;
}

int SortingLayer::NameToID(std::string_view name) {
    const Layer* layer = FindByName(name);
    return layer != nullptr ? layer->id : 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const Layer& layer : L().list) {
        if (layer.id == id) return layer.name;
    }
    return {};
}

// Canvases sort by this index, not by the id.
int SortingLayer::GetLayerValueFromID(int id) {
    const std::vector<Layer>& list = L().list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) return static_cast<int>(i);
    }
    return 0;
}

// The id counter restarts at 1 too, so an id kept from before can later name a different layer.
void SortingLayer::Reset() { L() = Layers{}; }

std::string Canvas::SortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void Canvas::SetSortingLayerName(const std::string& name) { _sortingLayerID = SortingLayer::NameToID(name); }

}  // namespace Engine
