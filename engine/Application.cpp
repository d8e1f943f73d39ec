#include "engine/Application.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<bool> g_isDebugBuild{false};

}  // namespace

bool Application::IsDebugBuild() { return g_isDebugBuild.load(std::memory_order_relaxed); }

void Application::SetIsDebugBuild(bool isDebugBuild) {
    g_isDebugBuild.store(isDebugBuild, std::memory_order_relaxed);
}

}  // namespace Engine
