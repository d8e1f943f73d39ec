// The root of a UI tree: a root canvas's RectTransform covers the screen. Until the engine's screen
// facts exist the canvas keeps the screen size itself (1080 by 1920 unless set).
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

// Overlay and camera canvases are drawn alike, over the camera's clear colour.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Behaviour {
public:
    RT_CLASS(Canvas);
    Canvas() = default;

    Engine::RenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(Engine::RenderMode mode) { _renderMode = mode; }

    // Canvases draw by sorting layer (SortingLayer's order), then sorting order, then hierarchy order. A
    // nested canvas takes part only with override sorting; else it draws inside its parent's order.
    int SortingLayerID() const { return _sortingLayerID; }
    void SetSortingLayerID(int id) { _sortingLayerID = id; }
    // The layer's name, or "" for an id no layer has. Setting an unknown name selects "Default".
    std::string SortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }
    // A root canvas, or a nested one with override sorting: it has a place of its own in the draw order.
    bool IsSortingCanvas() const { return IsRootCanvas() || _overrideSorting; }

    // Runs the layout phase now: every canvas's layout groups, fitters and text lines are current when it
    // returns.
    static void ForceUpdateCanvases();

    // The screen's size (Engine::Screen); every root canvas takes it, and the layout phase reports a change.
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 size);

    // No canvas above this one.
    bool IsRootCanvas() const;
    // The canvas at the top of this one's chain (itself when it is a root).
    const Canvas& RootCanvas() const;

    // Screen pixels per canvas unit: a root canvas's `CanvasScaler` decides when it has an enabled one,
    // else the factor set here (1 unless set); a nested canvas takes its root's.
    float ScaleFactor() const;
    // ArgumentException unless positive and finite.
    void SetScaleFactor(float factor);

private:
    float _scaleFactor = 1.0f;
    Engine::RenderMode _renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    int _sortingLayerID = 0;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
};

}  // namespace Engine
