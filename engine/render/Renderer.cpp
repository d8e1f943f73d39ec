/*
 * Draws a frame in two passes: the canvas walk hands each graphic to Visit, which records its
 * calls into the current Frame, and Replay later sends those calls to the SdlDrawContext.
 * RenderFrame swaps two Frames, so CollectChanges can compare this frame's records with the last
 * one's and gather the differing pixels in a DirtyRegion. It then draws nothing, replays once per
 * dirty rect, or falls back to DrawWhole. The old records count only while the output still shows
 * the previous frame, so a new size, a gap between frames or RedrawAll leads to a whole redraw.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/DirtyRegion.h"
#include "engine/render/SdlDrawContext.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {
namespace {

using PixelRect = SdlDrawContext::PixelRect;

// The negated test sends NaN to 0 along with zero and negatives; adding 0.5 rounds to the nearest
// step, so 0.2 gives 51 and 0.5 gives 128.
std::uint8_t Opaque(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

// Must pass before Reaches is asked: fmin and fmax drop a NaN operand, so a rect with one broken
// edge could still seem to reach the screen.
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

// Pixel rects are half open: one ending at x 10 and one starting at x 10 do not meet. An all-zero
// rect, the bounds of a call without pixels, meets no region that starts at x 0 or beyond, because
// 0 < 0 fails.
bool Meets(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// One draw call of a graphic as the renderer saw it: everything that decides its pixels, so two equal
// calls draw the same pixels. A texture counts by identity, upload count and size.
struct DrawCall {
    Engine::Rect source;
    Engine::Rect screen;
    Engine::Color color;
    std::uint64_t texture = 0;
    // Pixels set on a texture but not yet applied leave this count as it was, so the graphic is
    // not redrawn until Apply.
    int applyCount = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    bool fill = false;
    // Memberwise, so a field added here takes part in the comparison at once; anything that alters
    // pixels and is left out would leave old pixels on screen.
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// One drawn graphic: its calls, the clip they were drawn in and the pixels they can reach.
struct DrawRecord {
    int id = 0;
    // The slice from `first` up to `first + count` of the frame's lists; a record with count 0 is
    // kept but never replayed.
    int first = 0;
    int count = 0;
    bool clipped = false;
    // `clip` holds whole pixels and is what frames are compared by; `clipRect` is the unrounded
    // rect that Replay hands to SetClip.
    PixelRect clip;
    Engine::Rect clipRect;
    // The calls' pixels cut to the clip and the screen; empty when they reach none.
    PixelRect bounds;
    // It drew a scaled copy, which the next frame may draw as a resampled one with nothing changed.
    bool unsettled = false;
};

// calls, callBounds and textures grow together in Recorder::Add, so one index fits all three.
struct Renderer::Frame {
    std::vector<DrawRecord> records;
    std::vector<DrawCall> calls;
    // Per call: the pixels it can reach, and (this frame only) the texture it draws.
    std::vector<PixelRect> callBounds;
    // Null for a fill. Not owned, and the textures may be gone by the next frame, so
    // CollectChanges compares the identity kept in the call and never reads these.
    std::vector<const Texture2D*> textures;
    int width = 0;
    int height = 0;
    Color32 clear;

    void Clear() {
        records.clear();
        calls.clear();
        callBounds.clear();
        textures.clear();
    }
};

// The context graphics draw into while the frame is recorded.
class Renderer::Recorder final : public DrawContext {
public:
    Frame* frame = nullptr;

    void FillRect(const Engine::Rect& screenRect, Engine::Color color) override {
        DrawCall call;
        call.screen = screenRect;
        call.color = color;
        call.fill = true;
        Add(call, nullptr, 0);
    }
    void DrawTexture(const Texture2D& texture, const Engine::Rect& source, const Engine::Rect& screenRect,
                     Engine::Color color) override {
        DrawCall call;
        call.source = source;
        call.screen = screenRect;
        call.color = color;
        call.texture = texture.Identity();
        call.applyCount = texture.ApplyCount();
        call.textureWidth = texture.Width();
        call.textureHeight = texture.Height();
        // A copy at its own size may be placed by its lower-left corner, a pixel from its rounded rect.
        Add(call, &texture, 1);
    }

private:
    // Records a call even when its rect gives no pixels, so the three lists stay in step and the
    // call still counts in the comparison. With a margin of 1, bounds at 10, 20 of 30 x 40 become
    // 9, 19 of 32 x 42.
    void Add(const DrawCall& call, const Texture2D* texture, int margin) {
        PixelRect bounds{0, 0, 0, 0};
        if (const auto pixels = SdlDrawContext::ToPixels(call.screen, frame->height)) {
            bounds = PixelRect{pixels->x - margin, pixels->y - margin, pixels->width + 2 * margin,
                               pixels->height + 2 * margin};
        }
        frame->calls.push_back(call);
        frame->callBounds.push_back(bounds);
        frame->textures.push_back(texture);
    }
};

Renderer::Renderer(SDL_Renderer* sdl, bool keepsFrame)
    : _sdl(sdl),
      _context(std::make_unique<SdlDrawContext>(sdl)),
      _visit([this](const GraphicVisit& visit) { Visit(visit); }),
      _recorder(std::make_unique<Recorder>()),
      _current(std::make_unique<Frame>()),
      _previous(std::make_unique<Frame>()),
      _dirty(std::make_unique<DirtyRegion>()),
      _keepsFrame(keepsFrame) {}

Renderer::~Renderer() = default;

void Renderer::SetTargetSurface(SDL_Surface* surface) { _context->SetSurface(surface); }

void Renderer::SetKeepsFrame(bool keeps) {
    _keepsFrame = keeps;
    _redrawAll = true;
}

// Everything is recorded before the first pixel is drawn, since the dirty rects are known only
// after the comparison. When SDL gives no output size it returns before any state changes, so a
// pending RedrawAll survives for the next call.
void Renderer::RenderFrame() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_sdl, &width, &height) != 0) return;
    // Consecutive frames may be animating; a frame drawn after a gap (a headless capture) starts cold.
    const std::int64_t frame = Time::FrameCount();
    // After frame 7 both 7 and 8 are warm and 9 is cold; -1 means nothing was drawn yet.
    const bool warm = _lastFrame >= 0 && (frame == _lastFrame || frame == _lastFrame + 1);
    _lastFrame = frame;
    _stats = Stats{};

    std::swap(_current, _previous);
    Frame& current = *_current;
    current.Clear();
    current.width = width;
    current.height = height;
    const Camera* camera = Camera::Main();
    const Engine::Color clear = camera != nullptr ? camera->BackgroundColor() : Engine::Color::Black();
    current.clear = Color32{Opaque(clear.r), Opaque(clear.g), Opaque(clear.b), 255};

    _context->BeginPass(width, height, warm);
    _recorder->frame = &current;
    for (const Canvas* canvas : CanvasWalk::DrawOrder()) {
        if (canvas != nullptr) CanvasWalk::ForEachGraphic(*canvas, _visit);
    }

    _dirty->Reset(width, height);
    const bool compared = _keepsFrame && warm && !_redrawAll && CollectChanges(*_dirty);
    _redrawAll = false;
    // On a 120 x 200 screen this is 24000, and the frame is drawn whole from 18001 dirty pixels
    // up: 18001 * 4 exceeds 24000 * 3 = 72000.
    const long long screenPixels = static_cast<long long>(width) * height;
    // Past most of the screen, one clear and one walk cost less than many rects.
    if (!compared || _dirty->Pixels() * 4 > screenPixels * 3) {
        DrawWhole();
    } else if (!_dirty->Empty()) {
        const SdlDrawContext::Stats before = _context->PassStats();
        bool whole = true;
        for (const PixelRect& rect : _dirty->Rects()) {
            const Area area{rect.x, rect.y, rect.width, rect.height};
            _context->SetRegion(rect);
            // Replay leaves its last graphic's clip set, which would cut the fill of the next
            // rect.
            _context->SetClip(std::nullopt);
            SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_sdl, current.clear.r, current.clear.g, current.clear.b, 255);
            const SDL_Rect fill{rect.x, rect.y, rect.width, rect.height};
            SDL_RenderFillRect(_sdl, &fill);
            if (!Replay(&area)) {
                whole = false;
                break;
            }
        }
        _context->SetRegion(std::nullopt);
        if (whole) {
            _stats.dirtyRects = static_cast<int>(_dirty->Rects().size());
            _stats.dirtyPixels = _dirty->Pixels();
        } else {
            // What the cut pass drew is drawn over; the stats count the whole frame alone.
            const SdlDrawContext::Stats cut = _context->PassStats();
            DrawWhole();
            _stats.fills -= cut.fills - before.fills;
            _stats.copies -= cut.copies - before.copies;
            _stats.resamples -= cut.resamples - before.resamples;
            _stats.scaledCopies -= cut.scaledCopies - before.scaledCopies;
        }
    }
    _context->EndPass();

    const SdlDrawContext::Stats& drawn = _context->PassStats();
    // Adds instead of assigning, since an abandoned partial pass left negative amounts: 5 fills
    // there and 12 in the whole redraw make a pass total of 17, and -5 + 17 reports 12.
    _stats.fills += drawn.fills;
    _stats.copies += drawn.copies;
    _stats.resamples += drawn.resamples;
    _stats.scaledCopies += drawn.scaledCopies;
    // Without a kept frame nothing recorded is of use later.
    if (!_keepsFrame) _previous->Clear();
}

// Lifts the region and clip first, as an abandoned partial pass can leave a graphic's clip behind.
// The result of Replay is ignored because without an area it cannot cut a copy and returns true.
void Renderer::DrawWhole() {
    _context->SetRegion(std::nullopt);
    _context->SetClip(std::nullopt);
    const Frame& current = *_current;
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_sdl, current.clear.r, current.clear.g, current.clear.b, 255);
    _context->Clear();
    SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_BLEND);
    Replay(nullptr);
    _stats.fullRedraw = true;
    _stats.dirtyRects = 1;
    _stats.dirtyPixels = static_cast<long long>(current.width) * current.height;
}

// Called in drawing order, which becomes the order of the records. A skipped graphic leaves no
// record, so if it was drawn last frame CollectChanges finds its old record unmatched and marks
// its old place dirty.
void Renderer::Visit(const GraphicVisit& visit) {
    Graphic* graphic = visit.graphic;
    if (graphic == nullptr) return;
    Engine::Color color = graphic->Color() * graphic->TintColor();
    color.a *= visit.groupAlpha;
    Frame& current = *_current;
    const Engine::Rect screen{0.0f, 0.0f, static_cast<float>(current.width),
                              static_cast<float>(current.height)};
    const bool visible = color.a > 0.0f && IsFinite(visit.screenRect) && Reaches(visit.screenRect, screen) &&
                         (!visit.clip || (IsFinite(*visit.clip) && Reaches(visit.screenRect, *visit.clip)));
    DrawRecord record;
    record.id = graphic->GetInstanceID();
    if (visible && visit.clip) {
        const std::optional<PixelRect> clip = SdlDrawContext::ToPixels(*visit.clip, current.height);
        // A clip that holds no pixel draws nothing.
        if (!clip || clip->width <= 0 || clip->height <= 0) {
            ++_stats.graphicsSkipped;
            return;
        }
        record.clipped = true;
        record.clip = *clip;
        record.clipRect = *visit.clip;
    }
    if (!visible) {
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
    record.first = static_cast<int>(current.calls.size());
    World::SafeCall([&] { graphic->Draw(*_recorder, state); });
    record.count = static_cast<int>(current.calls.size()) - record.first;
    PixelRect bounds{0, 0, 0, 0};
    for (int i = record.first; i < record.first + record.count; ++i) {
        bounds = DirtyRegion::Union(bounds, current.callBounds[static_cast<std::size_t>(i)]);
    }
    // Bounds hold visible pixels only, so a call from x -5 to 15 counts as 0 to 15 and does not
    // widen the dirty region.
    bounds = DirtyRegion::Intersection(bounds, PixelRect{0, 0, current.width, current.height});
    if (record.clipped) bounds = DirtyRegion::Intersection(bounds, record.clip);
    record.bounds = bounds;
    current.records.push_back(record);
    ++_stats.graphicsDrawn;
}

// Graphics at the same place in both lists are compared directly, the rest are matched by ID. A
// changed graphic adds its old bounds, to clear what it left, and its new ones, to draw it. On
// false `dirty` may be half filled, so the caller must not use it and draws the whole screen.
bool Renderer::CollectChanges(DirtyRegion& dirty) {
    const Frame& current = *_current;
    const Frame& previous = *_previous;
    if (previous.width != current.width || previous.height != current.height ||
        !(previous.clear == current.clear)) {
        return false;
    }
    // The counts must be equal before std::equal runs, as it reads `now.count` calls from the
    // previous frame unchecked. An unsettled record counts as changed even when its calls match,
    // so its scaled copy gets a second drawing.
    const auto sameCalls = [&](const DrawRecord& now, const DrawRecord& before) {
        if (now.count != before.count || now.clipped != before.clipped || before.unsettled) return false;
        if (now.clipped && !(now.clip == before.clip)) return false;
        return std::equal(current.calls.begin() + now.first, current.calls.begin() + now.first + now.count,
                          previous.calls.begin() + before.first);
    };
    // Most frames keep every graphic in its place: compare in step while the two lists agree.
    std::size_t same = 0;
    const std::size_t common = std::min(current.records.size(), previous.records.size());
    while (same < common && current.records[same].id == previous.records[same].id) ++same;

    _oldIndex.assign(previous.records.size(), 0);  // 1 once matched
    for (std::size_t i = 0; i < same; ++i) {
        const DrawRecord& now = current.records[i];
        const DrawRecord& before = previous.records[i];
        _oldIndex[i] = 1;
        if (!sameCalls(now, before)) {
            dirty.Add(before.bounds);
            dirty.Add(now.bounds);
        }
    }
    if (same < current.records.size() || same < previous.records.size()) {
        std::unordered_map<int, int> where;
        where.reserve(previous.records.size() - same);
        for (std::size_t j = same; j < previous.records.size(); ++j) {
            // A graphic drawn twice cannot be told apart from its twin: draw everything.
            if (!where.emplace(previous.records[j].id, static_cast<int>(j)).second) return false;
        }
        // Graphics whose calls are unchanged keep their pixels only if they also keep their order among
        // each other: one found before an unchanged graphic it used to follow is redrawn.
        int latest = static_cast<int>(same) - 1;
        // With old order A B C D and new order A C B D, A matches in step and `latest` starts at
        // 0. C is found at 2 and raises it, B is found at 1 and is redrawn, and D at 3 is kept.
        for (std::size_t i = same; i < current.records.size(); ++i) {
            const DrawRecord& now = current.records[i];
            const auto found = where.find(now.id);
            if (found == where.end() || _oldIndex[static_cast<std::size_t>(found->second)] != 0) {
                dirty.Add(now.bounds);
                continue;
            }
            const DrawRecord& before = previous.records[static_cast<std::size_t>(found->second)];
            _oldIndex[static_cast<std::size_t>(found->second)] = 1;
            if (!sameCalls(now, before) || found->second < latest) {
                dirty.Add(before.bounds);
                dirty.Add(now.bounds);
                continue;
            }
            // Only a kept graphic moves the mark; a redrawn one is replayed in the right order
            // anyway.
            latest = found->second;
        }
        // Old records nobody claimed belong to graphics that are gone or skipped now.
        for (std::size_t j = same; j < previous.records.size(); ++j) {
            if (_oldIndex[j] == 0) dirty.Add(previous.records[j].bounds);
        }
    }
    return true;
}

bool Renderer::Replay(const Area* area) {
    Frame& current = *_current;
    const PixelRect region = area != nullptr ? PixelRect{area->x, area->y, area->width, area->height}
                                             : PixelRect{0, 0, current.width, current.height};
    for (DrawRecord& record : current.records) {
        if (record.count == 0 || !Meets(record.bounds, region)) continue;
        // Set for each record, with no clip for an unclipped one, so that the clip of the graphic
        // before does not carry over.
        const bool drawable = _context->SetClip(record.clipped ? std::optional<Engine::Rect>(record.clipRect)
                                                               : std::optional<Engine::Rect>());
        if (!drawable) continue;
        for (int i = record.first; i < record.first + record.count; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const PixelRect& bounds = current.callBounds[index];
            if (!Meets(bounds, region)) continue;
            const DrawCall& call = current.calls[index];
            if (call.fill) {
                _context->FillRect(call.screen, call.color);
                continue;
            }
            // The counter tells how the context drew the texture: if it rises from 4 to 5, this
            // call was a scaled copy and the record is marked for the next frame.
            const int scaledBefore = _context->PassStats().scaledCopies;
            _context->DrawTexture(*current.textures[index], call.source, call.screen, call.color);
            if (_context->PassStats().scaledCopies == scaledBefore) continue;
            record.unsettled = true;
            if (area == nullptr) continue;
            // Only visible pixels count as cut. A copy reaching from x 5 to 25 in a region from 10
            // to 30 fails, but one whose part below 10 is hidden by the clip passes.
            PixelRect reach =
                DirtyRegion::Intersection(bounds, PixelRect{0, 0, current.width, current.height});
            if (record.clipped) reach = DirtyRegion::Intersection(reach, record.clip);
            if (!DirtyRegion::Contains(region, reach)) return false;
        }
    }
    return true;
}

std::shared_ptr<Texture2D> Renderer::ReadPixels() const {
    int width = 0;
    int height = 0;
    // The limit bounds the buffer at 16384 * 16384 * 4 bytes, 1 GiB.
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
        // Turns the rows over: with a height of 200, SDL's top row 0 lands in row 199.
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
