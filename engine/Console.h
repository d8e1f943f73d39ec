// The engine's text output: one line per call on the info (stdout), warning and error (stderr) channels.
// Safe from any thread: each line is written whole. Tests hold a Console::Capture to read what was
// written instead of letting it reach the streams.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace System {
class Exception;
}

namespace Engine {

class Console {
public:
    enum class Channel { Info, Warning, Error };

    struct Entry {
        Channel channel;
        std::string text;
    };

    // While it lives, every line goes to it and not to the streams. Captures nest: the most recent one
    // that is still alive receives.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> InfoLines() const;
        std::vector<std::string> WarningLines() const;
        std::vector<std::string> ErrorLines() const;
        // Every line of every channel, in the order written.
        std::vector<Entry> Entries() const;
        void Clear();

    private:
        friend class Console;
        std::vector<std::string> LinesOf(Channel channel) const;

        Capture* _previous;
        std::vector<Entry> _entries;
    };

    Console() = delete;

    // A line may hold line breaks of its own; the channel ends it with one more.
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    // The exception's ToString() on the error channel; any other exception its C++ type and
    // what() text; a null pointer writes nothing.
    static void Exception(const System::Exception& exception);
    static void Exception(const std::exception_ptr& exception);

private:
    static void Write(Channel channel, std::string_view line);
};

}  // namespace Engine
