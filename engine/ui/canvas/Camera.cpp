#include "engine/ui/canvas/Camera.h"

#include <algorithm>
#include <vector>

#include "runtime/TypeBuilder.h"

namespace Engine {
namespace {

// In the order they were enabled; a camera leaves on disable and destroy. Handles, so a camera freed
// without its hooks (a world reset) reads as gone instead of dangling.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

void Remove(Camera* camera) {
    auto& cameras = Enabled();
    std::erase_if(cameras, [camera](const Ref<Camera>& held) { return !held || held.Get() == camera; });
}

}  // namespace

RT_DEFINE_TYPE(Camera, "Engine.Camera", "Engine") { type.Base<Behaviour>(); }

Camera* Camera::Main() {
    for (const Ref<Camera>& held : Enabled()) {
        Camera* camera = held.Get();
        if (camera != nullptr && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    Remove(this);
    Enabled().push_back(Ref<Camera>(this));
}

void Camera::OnDisable() { Remove(this); }

void Camera::OnDestroy() { Remove(this); }

}  // namespace Engine
