// `co_await WaitFrame();` suspends a routine until the next frame's routine phase.
#pragma once

namespace Engine {

struct WaitFrame {};

}  // namespace Engine
