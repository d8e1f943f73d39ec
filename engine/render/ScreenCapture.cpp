#include "engine/render/ScreenCapture.h"

#include <fstream>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Console.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/HeadlessSurface.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

using Callback = std::function<void(std::shared_ptr<Texture2D>)>;
// A file to write or a callback to call, kept in one queue so they are served in the order asked.
using Request = std::variant<std::string, Callback>;

struct State {
    std::vector<Request> pending;
    std::function<std::shared_ptr<Texture2D>()> source;
};

State& Shared() {
    static State state;
    return state;
}

void WriteFile(const std::string& path, const Texture2D& frame) {
    if (path.empty()) {
        Console::Error("A screenshot needs a file path.");
        return;
    }
    const std::vector<std::uint8_t> png = frame.EncodeToPNG();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file) Console::Error("Cannot write the screenshot to '" + path + "'.");
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) { Shared().pending.emplace_back(path); }

void ScreenCapture::CaptureScreenshotAsTexture(std::function<void(std::shared_ptr<Texture2D>)> done) {
    if (done) Shared().pending.emplace_back(std::move(done));
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    if (Shared().source) return Shared().source();
    try {
        HeadlessSurface surface(Screen::Width(), Screen::Height());
        surface.Draw();
        return surface.ReadPixels();
    } catch (const System::Exception& error) {
        Console::Error("A screen capture failed: " + error.Message());
        return nullptr;
    }
}

bool ScreenCapture::HasPending() { return !Shared().pending.empty(); }

void ScreenCapture::Serve(const Texture2D& frame) {
    std::vector<Request> requests;
    requests.swap(Shared().pending);
    for (Request& request : requests) {
        if (const std::string* path = std::get_if<std::string>(&request)) {
            World::SafeCall([&] { WriteFile(*path, frame); });
        } else {
            Callback& done = std::get<Callback>(request);
            World::SafeCall([&] { done(std::make_shared<Texture2D>(frame)); });
        }
    }
}

void ScreenCapture::Discard() { Shared().pending.clear(); }

void ScreenCapture::SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source) {
    Shared().source = std::move(source);
}

void ScreenCapture::Reset() {
    Shared().pending.clear();
    Shared().source = nullptr;
}

}  // namespace Engine
