/*
 * Builds the strip and the banner area from templates, shows and sizes them, and passes their
 * shares of the screen to two listener chains. A controller calls Activate first, which sizes the
 * strip, then SetBannerArea, which sizes the banner area and switches the native view, and finally
 * Deactivate. The active flag, the chains and the simulated shares are static and so common to all
 * areas, while the parts and the blocked area belong to one object. Either part may be null after
 * a failed template, so each use tests it first.
 */
#include "sdk/ads/BottomArea.h"

#include <exception>
#include <string>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/TemplateRef.h"
#include "runtime/Exception.h"
#include "sdk/ads/BannerArea.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/ads/SafeArea.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Monetization {

using Core::ResourceData;
using Core::Internal::Tag;
using Engine::GameObject;
using Engine::Ref;
using Tools::Internal::ListenerControlExtensions;

namespace {

// One part of the area from the template a ResourceData field names, under the SDK canvas; a template
// that is missing or fails is logged and gives nothing, and leaves nothing behind.
Ref<GameObject> MakePart(const Engine::TemplateRef<GameObject>& reference, const char* field) {
    Ref<GameObject> part;
    try {
        const Engine::Template<GameObject>* found = reference.Resolve();
        if (found == nullptr || found->IsEmpty()) {
            throw System::ArgumentException("it names no template ('" + reference.name + "').");
        }
        Ref<Engine::Transform> canvas = Core::Internal::UIElements::CanvasTransform();
        part = Engine::Instantiate(*found, canvas.Get());
        // A null result is thrown too, so that it ends in the same log line as a missing template
        // or an exception from building.
        if (!part) throw System::InvalidOperationException("The template built nothing.");
    } catch (...) {
        if (part) Engine::Object::DestroyImmediate(part);
        Core::Log::Error(Tag::ADS, std::string("Bottom area: ResourceData.") + field +
                                       " not made: " + System::ExceptionText(std::current_exception()));
        return {};
    }
    return part;
}

}  // namespace

BottomArea::BottomArea() {
    // A newer area takes this place without touching the older one, which is why the destructor
    // compares before it clears the pointer.
    _instance = this;
    Ref<GameObject> strip = MakePart(ResourceData::Instance().SafeArea, "SafeArea");
    if (strip) _safeArea = strip->GetComponent<Internal::SafeArea>();
    if (strip && !_safeArea) {
        Core::Log::Error(Tag::ADS, "Bottom area: ResourceData.SafeArea has no SafeArea component");
    }
    if (_safeArea) _safeArea->Init();
    Ref<GameObject> banner = MakePart(ResourceData::Instance().BannerArea, "BannerArea");
    if (banner) _bannerArea = banner->GetComponent<Internal::BannerArea>();
    if (banner && !_bannerArea) {
        Core::Log::Error(Tag::ADS, "Bottom area: ResourceData.BannerArea has no BannerArea component");
    }
    if (_bannerArea) _bannerArea->Init();
    // The penalty skin stands where the banner would be, so it is drawn over the banner's background.
    if (strip && banner && strip->GetTransform().Parent() == banner->GetTransform().Parent()) {
        // Later siblings are drawn on top. With the strip at index 0 and the banner area at 1, the
        // banner area moves to 0 and the strip becomes 1. Indices can be compared only under one
        // parent, hence the condition.
        banner->GetTransform().SetSiblingIndex(strip->GetTransform().GetSiblingIndex());
    }
    // The blocker record is read once, here; settings that change later do not reach this area.
    _blockedArea.Init(BannerConfig::BannerBlocker());
    // Without a strip the action stays empty, and the places that add or remove it skip it.
    if (_safeArea) _skinChange = RT_METHOD(_safeArea, Internal::SafeArea, ChangeSkin);
}

BottomArea::~BottomArea() {
    if (_skinChange) Tools::PenaltyManager::RemovePersistentListener(_skinChange);
    // The test is on the owner and not on the shared flag: destroying an idle area must not end
    // the strip that another one shows.
    if (_activeArea == this) {
        // The strip goes with this area: a later area may show its own.
        _activeArea = nullptr;
        _IsActive = false;
        _blockedArea.SetActive(false);
    }
    if (_instance == this) _instance = nullptr;
    if (_safeArea) Engine::Object::Destroy(Ref<GameObject>(&_safeArea->GetGameObject()));
    if (_bannerArea) Engine::Object::Destroy(Ref<GameObject>(&_bannerArea->GetGameObject()));
}

BottomArea* BottomArea::Instance() { return _instance; }

void BottomArea::Activate(Engine::Vector2Int size) {
    // The flag is shared, so this also returns when a different area is the active one.
    if (_IsActive) return;
    _IsActive = true;
    _activeArea = this;
    ShowParts(true);
    float safeHeight = 0.0f;
    if (_safeArea) {
        // The size must be set before RelativeHeight() is read, or the listeners would get the old
        // share. For 320x48 on a 1080x1920 screen the strip is 1080 / 320 * 48 = 162 pixels high,
        // a share of 162 / 1920 = 0.084375.
        _safeArea->SetSize({static_cast<float>(size.x), static_cast<float>(size.y)});
        // The current level is applied by hand, because the listener added at the end hears only
        // later changes.
        _safeArea->ChangeSkin(Tools::PenaltyManager::Status());
        safeHeight = _safeArea->RelativeHeight();
    }
    // The banner area is sized after this, by SetBannerArea: its share is still the one from before.
    Raise(safeHeight, _bannerArea ? _bannerArea->RelativeHeight() : 0.0f);
    // Paired with the removal in Deactivate; the early returns of both methods keep it to one
    // registration for each activation.
    if (_skinChange) Tools::PenaltyManager::AddPersistentListener(_skinChange);
}

void BottomArea::Deactivate() {
    if (!_IsActive) return;
    _IsActive = false;
    if (_activeArea == this) _activeArea = nullptr;
    if (_safeArea) _safeArea->SetSize({0.0f, 0.0f});
    ShowParts(false);
    // With the strip gone nothing may keep covering the bottom of the screen; the next SetBannerArea
    // puts the view up again.
    _blockedArea.SetActive(false);
    // Told after the flag and the strip's size are cleared, so a listener that asks IsActive()
    // during the call already gets false.
    Raise(0.0f, 0.0f);
    if (_skinChange) Tools::PenaltyManager::RemovePersistentListener(_skinChange);
}

// The active state is not checked and no listener is told. Call it after Activate: a
// BannerRelativeRatio height is worked out from the strip's share, which is 0 until the strip is
// sized.
void BottomArea::SetBannerArea(bool isActive, float width, float height) {
    if (_bannerArea) _bannerArea->SetSize({width, height});
    _blockedArea.SetActive(isActive);
}

// The listener goes to the area that is Instance() at this moment. Without one, or without its
// banner area, it is dropped and not kept for an area made later.
void BottomArea::AddCloseButtonListener(const System::Action<>& listener) {
    if (_instance != nullptr && _instance->_bannerArea)
        _instance->_bannerArea->AddCloseButtonListener(listener);
}

void BottomArea::RemoveCloseButtonListener(const System::Action<>& listener) {
    if (_instance != nullptr && _instance->_bannerArea) {
        _instance->_bannerArea->RemoveCloseButtonListener(listener);
    }
}

void BottomArea::ShowParts(bool shown) {
    if (_safeArea) _safeArea->GetGameObject().SetActive(shown);
    if (_bannerArea) _bannerArea->GetGameObject().SetActive(shown);
}

float BottomArea::RelativeSafeHeight() {
    // An instance whose strip could not be made gives 0; it does not fall back on the simulated
    // share.
    if (_instance != nullptr) return _instance->_safeArea ? _instance->_safeArea->RelativeHeight() : 0.0f;
    return _HasArea ? _safeRelativeHeight : 0.0f;
}

float BottomArea::RelativeBannerHeight() {
    if (_instance != nullptr) return _instance->_bannerArea ? _instance->_bannerArea->RelativeHeight() : 0.0f;
    return _HasArea ? _bannerRelativeHeight : 0.0f;
}

void BottomArea::AddListener(const Listener& listener) {
    // Hooked with the first scene-scoped listener and whole again after a host reset, never twice.
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    Engine::SceneManager::SceneUnloaded.Add(UnloadAction());
    _OnVisibilityChanged.Add(listener);
}

// Only the message is sent: the active flag and the shares stay as they were.
void BottomArea::TriggerVisibilityChanged() {
    Engine::Console::Info("TriggerVisibilityChanged");
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChanged, 0.0f, 0.0f);
}

// The shares are stored before the listeners run, so one that reads them back without an instance
// gets the new values. _activeArea stays null, so destroying a real area does not end a simulated
// activation.
void BottomArea::SimulateActivationForTests(float relativeSafeHeight, float relativeBannerHeight) {
    if (_IsActive) return;
    _IsActive = true;
    _HasArea = true;
    _safeRelativeHeight = relativeSafeHeight;
    _bannerRelativeHeight = relativeBannerHeight;
    Raise(_safeRelativeHeight, _bannerRelativeHeight);
}

void BottomArea::SimulateDeactivationForTests() {
    if (!_IsActive) return;
    _IsActive = false;
    // Only the strip's share is cleared. The banner's stays, as it does after a real Deactivate.
    _safeRelativeHeight = 0.0f;
    Raise(0.0f, 0.0f);
}

void BottomArea::ResetForTests() {
    Engine::SceneManager::SceneUnloaded.Remove(UnloadAction());
    _OnVisibilityChanged = {};
    _OnVisibilityChangedPersistent = {};
    // An area still alive no longer matches either pointer, so its destructor leaves the new
    // static state alone.
    _instance = nullptr;
    _activeArea = nullptr;
    _IsActive = false;
    _HasArea = false;
    _safeRelativeHeight = 0.0f;
    _bannerRelativeHeight = 0.0f;
}

void BottomArea::Raise(float relativeSafeHeight, float relativeBannerHeight) {
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChanged, relativeSafeHeight, relativeBannerHeight);
    ListenerControlExtensions::SafeInvoke(_OnVisibilityChangedPersistent, relativeSafeHeight,
                                          relativeBannerHeight);
}

// The scene is ignored: with several scenes loaded, unloading one drops the plain listeners of the
// others too.
void BottomArea::OnSceneUnloaded(Engine::Scene) { _OnVisibilityChanged = {}; }

// Built anew at each call; removal works because actions made from the same static method compare
// equal.
System::Action<Engine::Scene> BottomArea::UnloadAction() { return RT_STATIC(BottomArea, OnSceneUnloaded); }

}  // namespace Zorv::Ostrel::Monetization
