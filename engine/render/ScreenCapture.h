// Screenshots of what a frame drew. Requests made during a frame are served by the host after that
// frame's rendering; the headless host renders only in frames that have one pending.
//
// Host side: after RenderFrame, when HasPending(), read the frame's pixels and Serve() them. A host that
// can draw on demand also sets a frame source for the immediate CaptureScreenshotAsTexture().
#pragma once

#include <functional>
#include <memory>
#include <string>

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
    // For hosts: drops the requests waiting when no picture can be made.
    static void Discard();
    // For hosts: draws a frame now and returns its picture; an empty function removes it.
    static void SetFrameSource(std::function<std::shared_ptr<Texture2D>()> source);

    // Drops pending requests and the frame source (tests).
    static void Reset();
};

}  // namespace Engine
