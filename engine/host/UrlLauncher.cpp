/*
 * Starts the opener as a child process and collects its exit status, either on a detached thread
 * or while the caller waits. Both entry points share the same spawn and reap steps, so each
 * started child is waited for and does not stay behind as a zombie.
 */
#include "engine/host/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Console.h"

extern char** environ;

namespace Engine {
namespace {

// The opener's process, with the link as its only argument (no shell sees it); none when it cannot
// start.
std::optional<pid_t> Spawn(const std::string& url, const char* opener) {
    // The argument array takes pointers to writable characters, hence the local copies.
    std::string program = opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, opener, nullptr, nullptr, argv, environ);
    if (error != 0) {
        Console::Warning(std::string("Cannot start ") + opener + " to open a link: " + std::strerror(error));
        return std::nullopt;
    }
    return child;
}

int Reap(pid_t child) {
    int status = 0;
    // A signal can interrupt the wait, so it is tried again; other errors give -1, as does a child
    // that did not exit normally.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool UrlLauncher::Open(const std::string& url, const char* opener) {
    const std::optional<pid_t> child = Spawn(url, opener);
    if (!child) return false;
    std::thread([pid = *child] { Reap(pid); }).detach();
    return true;
}

std::optional<int> UrlLauncher::OpenAndWait(const std::string& url, const char* opener) {
    const std::optional<pid_t> child = Spawn(url, opener);
    if (!child) return std::nullopt;
    return Reap(*child);
}

}  // namespace Engine
