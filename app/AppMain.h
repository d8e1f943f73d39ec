// The desktop program's body as a library function, so tests can boot the whole system: parses the
// command line, registers the load-time entry points and the first scene, boots a host and runs it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class HeadlessHost;
}

namespace App {

// The arguments without the program name. Returns the process exit code (2 for a bad command line).
// `configure` sees the host after the system's entry points are registered (tests add their own).
int RunApp(const std::vector<std::string>& arguments,
           const std::function<void(Engine::HeadlessHost&)>& configure = {});

// The system's load-time entry points, in the program's order: the SDK's splash, early and late stages
// and the load timer. For whatever boots the whole system on a host of its own (the game's frame bench).
void RegisterEntryPoints(Engine::HeadlessHost& host);

// The usage text printed for a bad command line.
const char* UsageText();

}  // namespace App
