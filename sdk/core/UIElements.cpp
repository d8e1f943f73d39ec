/*
 * Builds each element at its first request from the template that ResourceData names, and keeps it
 * in a static reference. An overlay takes its parent from CanvasTransform, so asking for any
 * overlay also brings the canvas into being. A reference to a destroyed object tests false, which
 * is what sends the next request back to instantiation.
 */
#include "sdk/core/UIElements.h"

#include <string>

#include "engine/Object.h"
#include "engine/Template.h"
#include "runtime/Exception.h"
#include "sdk/core/ResourceData.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

using Engine::GameObject;
using Engine::Ref;
using Engine::TemplateRef;

// The template a field names; an empty or unknown one fails here, before anything is cached.
const Engine::Template<GameObject>& TemplateOf(const TemplateRef<GameObject>& reference, const char* field) {
    const Engine::Template<GameObject>* found = reference.Resolve();
    // A name nobody registered gives null, while a registered template without a builder gives an
    // empty one; both end in the same exception.
    if (found == nullptr || found->IsEmpty()) {
        throw System::ArgumentException(std::string("ResourceData.") + field + " names no template ('" +
                                        reference.name + "').");
    }
    return *found;
}

Ref<GameObject> Overlay(Ref<GameObject>& cached, const TemplateRef<GameObject>& reference,
                        const char* field) {
    // If TemplateOf throws, the assignment never happens, so cached stays empty and a later
    // request tries again.
    if (!cached) cached = Engine::Instantiate(TemplateOf(reference, field), UIElements::CanvasTransform());
    return cached;
}

}  // namespace

Ref<Engine::Transform> UIElements::CanvasTransform() {
    if (!_CanvasTransform) {
        Ref<GameObject> canvas = Engine::Instantiate(TemplateOf(ResourceData::Instance().Canvas, "Canvas"));
        // Only the canvas is marked; the overlays survive scene loads as its children.
        Engine::Object::KeepAcrossSceneLoads(canvas);
        _CanvasTransform = Ref<Engine::Transform>(&canvas->GetTransform());
    }
    return _CanvasTransform;
}

Ref<GameObject> UIElements::LoadingBlocker() {
    return Overlay(_LoadingBlocker, ResourceData::Instance().LoadingBlocker, "LoadingBlocker");
}

Ref<GameObject> UIElements::AdminPanelButton() {
    return Overlay(_AdminPanelButton, ResourceData::Instance().AdminPanelButton, "AdminPanelButton");
}

Ref<GameObject> UIElements::AdminPanel() {
    // The template starts active, so the panel is switched off once, right after creation. Doing
    // so on every call would close a panel that is already open.
    if (!_AdminPanel) {
        Overlay(_AdminPanel, ResourceData::Instance().AdminPanel, "AdminPanel")->SetActive(false);
    }
    return _AdminPanel;
}

Ref<GameObject> UIElements::ScreenShotButton() {
    return Overlay(_ScreenShotButton, ResourceData::Instance().ScreenShotButton, "ScreenShotButton");
}

Ref<GameObject> UIElements::HeaderArea() {
    return Overlay(_HeaderArea, ResourceData::Instance().HeaderArea, "HeaderArea");
}

void UIElements::ResetForTests() {
    _CanvasTransform = {};
    _LoadingBlocker = {};
    _AdminPanelButton = {};
    _AdminPanel = {};
    _ScreenShotButton = {};
    _HeaderArea = {};
}

}  // namespace Zorv::Ostrel::Core::Internal
