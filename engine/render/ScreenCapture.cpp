#include "engine/render/ScreenCapture.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Console.h"
#include "engine/PngWriter.h"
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

// A frame's pixels as the files are encoded from them: owned (read from a renderer, or copied for the
// worker) or borrowed from a texture for the length of one Serve.
struct Picture {
    std::unique_ptr<std::uint8_t[]> storage;
    PngWriter::Rows rows;
};

// A picture the worker still has to write keeps a full screen of pixels alive. Only one is: a frame that
// serves the next while it is being written waits for it, so a burst of shots costs time, not memory.
constexpr int kMaxHeldPictures = 1;

void WriteFile(const std::string& path, const Picture& picture) {
    std::string reason;
    if (!PngWriter::ToFile(picture.rows, path, reason)) {
        Console::Error("Cannot write the screenshot to '" + path + "'.");
    }
}

// The thread that writes files for the frames, one at a time in the order they were handed over.
class Writer {
public:
    ~Writer() { Stop(); }

    // Writes what was handed over and ends the thread; the next file starts a new one.
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
        std::lock_guard lock(_mutex);
        _stopping = false;
    }

    // `picture` counts as held until its last file is written.
    std::shared_ptr<const Picture> Hold(std::unique_ptr<Picture> picture) {
        {
            std::lock_guard lock(_mutex);
            ++_held;
        }
        return std::shared_ptr<const Picture>(picture.release(), [this](const Picture* done) {
            delete done;
            std::lock_guard lock(_mutex);
            --_held;
            _changed.notify_all();
        });
    }

    void Post(std::string path, std::shared_ptr<const Picture> picture) {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
        _queue.push_back(Job{std::move(path), std::move(picture)});
        ++_pending;
        _wake.notify_one();
    }

    void AwaitWritten() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _pending == 0; });
    }

    void AwaitHeldBelow(int pictures) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _held < pictures; });
    }

    int Pending() {
        std::lock_guard lock(_mutex);
        return _pending;
    }

private:
    struct Job {
        std::string path;
        std::shared_ptr<const Picture> picture;
    };

    void Loop() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Stopping still writes what was handed over.
            if (_queue.empty()) return;
            Job job = std::move(_queue.front());
            _queue.pop_front();
            lock.unlock();
            WriteFile(job.path, *job.picture);
            // The pixels go as soon as their last file is written.
            job.picture.reset();
            lock.lock();
            --_pending;
            _changed.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _changed;
    std::deque<Job> _queue;
    int _pending = 0;
    int _held = 0;
    bool _stopping = false;
    std::thread _thread;
};

struct State {
    std::vector<Request> pending;
    std::function<std::shared_ptr<Texture2D>()> source;
    bool onWorker = false;
    Writer writer;
};

State& Shared() {
    static State state;
    return state;
}

bool AnyFile(const std::vector<Request>& requests) {
    for (const Request& request : requests) {
        if (std::holds_alternative<std::string>(request)) return true;
    }
    return false;
}

// The picture as a texture of its own: rows from the bottom, bytes R, G, B, A.
std::shared_ptr<Texture2D> ToTexture(const Picture& picture) {
    const PngWriter::Rows& rows = picture.rows;
    std::vector<Color32> pixels(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(rows.height));
    const bool bgra = rows.order == PngWriter::ByteOrder::Bgra;
    for (int y = 0; y < rows.height; ++y) {
        const std::uint8_t* source = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
        Color32* target = pixels.data() + static_cast<std::size_t>(rows.height - 1 - y) * rows.width;
        for (int x = 0; x < rows.width; ++x, source += 4) {
            target[x] = bgra ? Color32{source[2], source[1], source[0], source[3]}
                             : Color32{source[0], source[1], source[2], source[3]};
        }
    }
    auto texture = std::make_shared<Texture2D>(rows.width, rows.height);
    texture->SetPixels32(pixels);
    return texture;
}

// Answers `requests` with `picture`, which the worker may keep (held) only when it owns its pixels.
void Answer(std::vector<Request>& requests, const std::shared_ptr<const Picture>& picture, bool held) {
    State& state = Shared();
    for (Request& request : requests) {
        if (const std::string* path = std::get_if<std::string>(&request)) {
            World::SafeCall([&] {
                if (path->empty()) {
                    Console::Error("A screenshot needs a file path.");
                } else if (held) {
                    state.writer.Post(*path, picture);
                } else {
                    WriteFile(*path, *picture);
                }
            });
        } else {
            Callback& done = std::get<Callback>(request);
            World::SafeCall([&] { done(ToTexture(*picture)); });
        }
    }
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
    State& state = Shared();
    std::vector<Request> requests;
    requests.swap(state.pending);
    if (requests.empty()) return;
    const bool held = state.onWorker && AnyFile(requests);
    if (held) state.writer.AwaitHeldBelow(kMaxHeldPictures);
    auto picture = std::make_unique<Picture>();
    const std::size_t bytes = frame.GetPixels32().size() * sizeof(Color32);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(frame.GetPixels32().data());
    if (held) {
        picture->storage = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        std::copy_n(pixels, bytes, picture->storage.get());
        pixels = picture->storage.get();
    }
    // A texture's rows run from the bottom: the picture's top is its last row.
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(frame.Width()) * 4;
    picture->rows = PngWriter::Rows{pixels + rowBytes * (frame.Height() - 1), -rowBytes, frame.Width(),
                                    frame.Height(), PngWriter::ByteOrder::Rgba};
    Answer(requests,
           held ? state.writer.Hold(std::move(picture)) : std::shared_ptr<const Picture>(std::move(picture)),
           held);
}

void ScreenCapture::Serve(SDL_Renderer* renderer) {
    State& state = Shared();
    if (state.pending.empty()) return;
    int width = 0;
    int height = 0;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width < 1 ||
        height < 1 || width > 16384 || height > 16384) {
        Discard();
        Console::Error("A screen capture failed: the screen has no picture to read.");
        return;
    }
    std::vector<Request> requests;
    requests.swap(state.pending);
    const bool held = state.onWorker && AnyFile(requests);
    if (held) state.writer.AwaitHeldBelow(kMaxHeldPictures);
    // SDL writes the rows top-down straight into the copy the files are encoded from; B, G, R, A is the
    // order of a surface's ARGB8888 words in memory, so reading a surface is a plain copy.
    const int rowBytes = width * 4;
    auto picture = std::make_unique<Picture>();
    picture->storage = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(rowBytes) *
                                                                      static_cast<std::size_t>(height));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_BGRA32, picture->storage.get(), rowBytes) !=
        0) {
        Console::Error(std::string("A screen capture failed: ") + SDL_GetError());
        return;
    }
    picture->rows =
        PngWriter::Rows{picture->storage.get(), rowBytes, width, height, PngWriter::ByteOrder::Bgra};
    Answer(requests,
           held ? state.writer.Hold(std::move(picture)) : std::shared_ptr<const Picture>(std::move(picture)),
           held);
}

void ScreenCapture::Discard() { Shared().pending.clear(); }

void ScreenCapture::SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source) {
    Shared().source = std::move(source);
}

void ScreenCapture::SetWritesOnWorker(bool onWorker) { Shared().onWorker = onWorker; }

bool ScreenCapture::WritesOnWorker() { return Shared().onWorker; }

void ScreenCapture::AwaitWrites() { Shared().writer.AwaitWritten(); }

int ScreenCapture::PendingWrites() { return Shared().writer.Pending(); }

void ScreenCapture::Reset() {
    Shared().pending.clear();
    Shared().source = nullptr;
    // A new thread at the next file: it starts with the permissions of the test that asks.
    Shared().writer.Stop();
    Shared().onWorker = false;
}

}  // namespace Engine
