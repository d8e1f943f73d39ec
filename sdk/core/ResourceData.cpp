#include "sdk/core/ResourceData.h"

#include "engine/Resources.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Core {

RT_DEFINE_TYPE(ResourceData, "Zorv.Ostrel.Core.ResourceData", "Ostrel.Core") {
    RT_FIELD(AdminPanel);
    RT_FIELD(AdminPanelButton);
    RT_FIELD(ScreenShotButton);
    RT_FIELD(HeaderArea);
    RT_FIELD(Canvas);
    RT_FIELD(LoadingBlocker);
}

const ResourceData& ResourceData::Instance() {
    if (!_Instance) {
        std::shared_ptr<ResourceData> loaded = Engine::Resources::Load<ResourceData>("ResourceData");
        _Instance = loaded ? loaded : std::make_shared<ResourceData>();
    }
    return *_Instance;
}

void ResourceData::ResetForTests() { _Instance.reset(); }

}  // namespace Zorv::Ostrel::Core
