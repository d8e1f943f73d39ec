#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/SdlDrawContext.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {
namespace {

std::uint8_t Opaque(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

bool IsFinite(const Engine::Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

// Edges count as inside, so a rect of no width on screen (a text that overflows it) still draws.
bool Reaches(const Engine::Rect& rect, const Engine::Rect& area) {
    const float xMin = std::fmin(rect.XMin(), rect.XMax());
    const float xMax = std::fmax(rect.XMin(), rect.XMax());
    const float yMin = std::fmin(rect.YMin(), rect.YMax());
    const float yMax = std::fmax(rect.YMin(), rect.YMax());
    return xMax >= area.XMin() && xMin <= area.XMax() && yMax >= area.YMin() && yMin <= area.YMax();
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl)
    : _sdl(sdl),
      _context(std::make_unique<SdlDrawContext>(sdl)),
      _visit([this](const GraphicVisit& visit) { Visit(visit); }) {}

Renderer::~Renderer() = default;

void Renderer::RenderFrame() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_sdl, &width, &height) != 0) return;
    // Consecutive frames may be animating; a frame drawn after a gap (a headless capture) starts cold.
    const std::int64_t frame = Time::FrameCount();
    const bool warm = _lastFrame >= 0 && (frame == _lastFrame || frame == _lastFrame + 1);
    _lastFrame = frame;
    _stats = Stats{};

    _context->BeginPass(width, height, warm);
    const Camera* camera = Camera::Main();
    const Engine::Color clear = camera != nullptr ? camera->BackgroundColor() : Engine::Color::Black();
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, Opaque(clear.r), Opaque(clear.g), Opaque(clear.b), 255);
    SDL_RenderClear(_sdl);
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);

    for (const Canvas* canvas : CanvasWalk::DrawOrder()) {
        if (canvas != nullptr) CanvasWalk::ForEachGraphic(*canvas, _visit);
    }
    _context->EndPass();

    const SdlDrawContext::Stats& drawn = _context->PassStats();
    _stats.fills = drawn.fills;
    _stats.copies = drawn.copies;
    _stats.resamples = drawn.resamples;
    _stats.scaledCopies = drawn.scaledCopies;
}

void Renderer::Visit(const GraphicVisit& visit) {
    Graphic* graphic = visit.graphic;
    if (graphic == nullptr) return;
    Engine::Color color = graphic->Color() * graphic->TintColor();
    color.a *= visit.groupAlpha;
    const Engine::Rect screen{0.0f, 0.0f, static_cast<float>(_context->OutputWidth()),
                              static_cast<float>(_context->OutputHeight())};
    const bool visible = color.a > 0.0f && IsFinite(visit.screenRect) && Reaches(visit.screenRect, screen) &&
                         (!visit.clip || (IsFinite(*visit.clip) && Reaches(visit.screenRect, *visit.clip)));
    if (!visible || !_context->SetClip(visit.clip)) {
        ++_stats.graphicsSkipped;
        return;
    }
    DrawState state;
    state.screenRect = visit.screenRect;
    state.color = color;
    // Pixels per canvas unit of this graphic; its canvas's factor when the transforms give none usable.
    float pixelScale = visit.lossyScale.x;
    if (!(std::isfinite(pixelScale) && pixelScale > 0.0f)) {
        pixelScale = visit.canvas != nullptr ? visit.canvas->ScaleFactor() : 1.0f;
    }
    state.pixelScale = pixelScale;
    World::SafeCall([&] { graphic->Draw(*_context, state); });
    ++_stats.graphicsDrawn;
}

std::shared_ptr<Texture2D> Renderer::ReadPixels() const {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_sdl, &width, &height) != 0 || width < 1 || height < 1 || width > 16384 ||
        height > 16384) {
        return nullptr;
    }
    std::vector<Color32> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // RGBA32 is Color32's byte order; SDL gives the rows top-down.
    if (SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), width * 4) != 0)
        return nullptr;
    auto texture = std::make_shared<Texture2D>(width, height);
    std::vector<Color32> pixels(rows.size());
    const std::size_t rowLength = static_cast<std::size_t>(width);
    for (int row = 0; row < height; ++row) {
        std::copy_n(rows.data() + static_cast<std::size_t>(row) * rowLength, rowLength,
                    pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowLength);
    }
    texture->SetPixels32(pixels);
    return texture;
}

Renderer::Stats Renderer::LastFrameStats() const { return _stats; }

void Renderer::SetResampleCacheCapacity(std::size_t bytes) { _context->Resampled().SetCapacityBytes(bytes); }

std::size_t Renderer::ResampleCacheBytes() const { return _context->Resampled().Bytes(); }

std::size_t Renderer::ResampleCacheCount() const { return _context->Resampled().Count(); }

int Renderer::TextureUploads() const { return _context->Textures().Uploads(); }

}  // namespace Engine
