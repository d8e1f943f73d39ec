/*
 * Sends each line to the innermost live capture or, when there is none, to stdout or stderr.
 * Captures form a linked list through _previous with g_capture as its head, and one mutex guards
 * both that list and the entries of the captures. The output calls funnel into Write, which holds
 * the mutex for the whole line so that threads cannot mix their text.
 */
#include "engine/Console.h"

#include <cstdio>
#include <mutex>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// A function-local static is built on first use, so output from another file's static initialiser
// still finds a ready mutex.
std::mutex& ConsoleMutex() {
    static std::mutex mutex;
    return mutex;
}

// The innermost live capture; each one links to the one it hides.
Console::Capture* g_capture = nullptr;

}  // namespace

Console::Capture::Capture() {
    std::lock_guard lock(ConsoleMutex());
    _previous = g_capture;
    g_capture = this;
}

Console::Capture::~Capture() {
    std::lock_guard lock(ConsoleMutex());
    // Usually the innermost; one that ends out of order is unlinked where it sits.
    Capture** link = &g_capture;
    while (*link != nullptr && *link != this) link = &(*link)->_previous;
    // Writing through link treats head and middle alike: with inner, middle, outer, ending middle
    // makes inner's _previous point to outer.
    if (*link == this) *link = _previous;
}

std::vector<std::string> Console::Capture::LinesOf(Channel channel) const {
    std::lock_guard lock(ConsoleMutex());
    std::vector<std::string> lines;
    for (const Entry& entry : _entries) {
        if (entry.channel == channel) lines.push_back(entry.text);
    }
    return lines;
}

std::vector<std::string> Console::Capture::InfoLines() const { return LinesOf(Channel::Info); }
std::vector<std::string> Console::Capture::WarningLines() const { return LinesOf(Channel::Warning); }
std::vector<std::string> Console::Capture::ErrorLines() const { return LinesOf(Channel::Error); }

std::vector<Console::Entry> Console::Capture::Entries() const {
    std::lock_guard lock(ConsoleMutex());
    return _entries;
}

void Console::Capture::Clear() {
    std::lock_guard lock(ConsoleMutex());
    _entries.clear();
}

void Console::Info(std::string_view line) { Write(Channel::Info, line); }
void Console::Warning(std::string_view line) { Write(Channel::Warning, line); }
void Console::Error(std::string_view line) { Write(Channel::Error, line); }

void Console::Exception(const System::Exception& exception) { Write(Channel::Error, exception.ToString()); }

void Console::Exception(const std::exception_ptr& exception) {
    if (!exception) return;
    Write(Channel::Error, System::ExceptionText(exception));
}

void Console::Write(Channel channel, std::string_view line) {
    // The mutex is not recursive, so nothing called while it is held may write to the console.
    std::lock_guard lock(ConsoleMutex());
    if (g_capture != nullptr) {
        g_capture->_entries.push_back({channel, std::string(line)});
        return;
    }
    std::FILE* stream = channel == Channel::Info ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    // Flushed per line: a crash right after must not swallow the line that explains it.
    std::fflush(stream);
}

}  // namespace Engine
