// For tests: a fresh world with one scene and a small screen, canvases and rects placed in screen
// pixels from the lower-left corner, and pixels read back from a headless surface of the screen's size.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SortingLayer.h"

namespace Engine {

// Tests build canvases and images with the static helpers, then call Draw and compare pixels. The
// world, clock, screen, sorting layers and capture state are shared by the whole process, so they
// are reset both before and after each test.
class RenderTestScene : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        World::Reset();
        Time::Reset();
        Screen::Reset();
        SortingLayer::Reset();
        ScreenCapture::Reset();
        // Set after Screen::Reset, which would otherwise come later and could undo it, and to the
        // same size as the surface below, so one screen unit matches one surface pixel.
        Screen::SetResolution(kWidth, kHeight);
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        surface = std::make_unique<HeadlessSurface>(kWidth, kHeight);
    }
    void TearDown() override {
        // The surface goes first, so its Renderer is gone before the world it drew is reset.
        surface.reset();
        World::Reset();
        Time::Reset();
        Screen::Reset();
        SortingLayer::Reset();
        ScreenCapture::Reset();
    }

    // Makes a root object, with no parent. The RectTransform is added before the Canvas, and other
    // nodes hang from the canvas's transform.
    static Ref<Canvas> MakeCanvas(const std::string& name, int order = 0, float scale = 1.0f) {
        Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        Ref<Canvas> canvas = object->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        canvas->SetScaleFactor(scale);
        return canvas;
    }
    // A rect at `position` from its parent's lower-left corner, `size` in the parent's units.
    static Ref<RectTransform> Node(const std::string& name, Transform& parent, Vector2 position,
                                   Vector2 size) {
        Ref<GameObject> object = GameObject::Create(name, &parent);
        Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        // With both anchors and the pivot at zero, the position names the rect's own lower-left
        // corner and the size delta is its full size. A node at {1, 1} sized {4, 4} therefore
        // spans 1 to 5 on each axis.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    }
    static Ref<Image> MakeImage(const std::string& name, Transform& parent, Vector2 position, Vector2 size,
                                Engine::Color color = Engine::Color::White()) {
        // Starts without a sprite; a test that needs one sets it on the returned image.
        Ref<Image> image = Node(name, parent, position, size)->GetGameObject().AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
    // A texture of `width` x `height` whose pixel colour `paint(x, y)` gives (rows from the bottom).
    template <class Paint>
    static std::shared_ptr<Texture2D> Painted(int width, int height, Paint paint) {
        auto texture = std::make_shared<Texture2D>(width, height);
        // Calls paint once per pixel, along each row from the bottom up, so a paint function with
        // state sees a fixed order.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) texture->SetPixel(x, y, paint(x, y));
        }
        return texture;
    }
    static std::shared_ptr<Sprite> WholeSprite(std::shared_ptr<Texture2D> texture, Vector4 border = {},
                                               float pixelsPerUnit = 100.0f) {
        // Measured before the texture pointer is moved into the sprite, after which it could no
        // longer be read. The texture must not be null.
        const Engine::Rect rect{0, 0, static_cast<float>(texture->Width()),
                                static_cast<float>(texture->Height())};
        return std::make_shared<Sprite>("test", std::move(texture), rect, border, pixelsPerUnit);
    }

    // Each call renders again and returns a new texture, so frames taken earlier in a test keep
    // their pixels for comparison.
    std::shared_ptr<Texture2D> Draw() {
        surface->Draw();
        return surface->ReadPixels();
    }

    // Null until SetUp has run. Tests may resize it, and Draw then returns frames of the new size.
    std::unique_ptr<HeadlessSurface> surface;
};

// Lets a failed pixel comparison print its channels. The casts to int matter: 8-bit channels would
// otherwise be printed as characters, not as numbers.
inline std::ostream& operator<<(std::ostream& out, const Color32& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// All are opaque, and comparisons include alpha, so a pixel with the right colour but an alpha
// below 255 does not match.
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

}  // namespace Engine
