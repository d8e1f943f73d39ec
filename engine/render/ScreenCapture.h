// Screenshots of what a frame drew. Requests made during a frame are served by the host after that
// frame's rendering; the headless host renders only in frames that have one pending.
//
// Host side: after RenderFrame, when HasPending(), Serve() the frame's pixels (from its SDL renderer: read
// once, straight into the copy the files are encoded from). A host that can draw on demand also sets a
// frame source for the immediate CaptureScreenshotAsTexture().
//
// Files are PNGs encoded in one pass at zlib's fastest level. By default they are written by the frame
// that asked; with SetWritesOnWorker(true) a worker thread writes them from a copy of the frame's pixels,
// so that frame is not held up: files then appear in the order asked (the last shot of a path is the
// one kept), a failed write is reported by the worker, and AwaitWrites() is the point where every file
// asked for so far is on disk (the headless host's shutdown waits there, so a program that quits leaves
// nothing unwritten).
#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;

namespace Engine {

class Texture2D;

class ScreenCapture {
public:
    ScreenCapture() = delete;

    // Writes this frame's picture as a PNG file at `path` once the frame is drawn. A file that cannot be
    // written is reported on the console's error channel with its path.
    static void CaptureScreenshot(const std::string& path);
    // Calls `done` with a texture of its own holding this frame's picture once the frame is drawn.
    static void CaptureScreenshotAsTexture(std::function<void(std::shared_ptr<Texture2D>)> done);
    // The screen as it would be drawn now (call it once the frame's work is done): from the host's frame
    // source, or, with none set, drawn into a headless surface of the screen's size. Null, with a console
    // error, when no picture can be made.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();

    // For hosts: whether a request waits for this frame's picture.
    static bool HasPending();
    // For hosts: answers every request waiting, in the order made. Requests made while serving wait for
    // the next frame.
    static void Serve(const Texture2D& frame);
    // For hosts: reads the picture drawn into `renderer` and answers every request waiting, as Serve. A
    // picture SDL cannot read drops the requests with a console error.
    static void Serve(SDL_Renderer* renderer);
    // For hosts: drops the requests waiting when no picture can be made.
    static void Discard();
    // For hosts: draws a frame now and returns its picture; an empty function removes it.
    static void SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source);

    // Where files are written: false (the default), by the frame that asked; true, by a worker thread.
    static void SetWritesOnWorker(bool onWorker);
    static bool WritesOnWorker();
    // Returns once every file asked for so far has been written or reported as failed.
    static void AwaitWrites();
    // Files handed to the worker and not yet written.
    static int PendingWrites();

    // Drops pending requests and the frame source, waits for the worker's writes and ends its thread,
    // and writes on the frame again (tests).
    static void Reset();
};

}  // namespace Engine
