// Scenes by name and builder (build index = registration order), the active scene, deferred loads and the
// loaded/unloaded events. The host performs a requested load at the end of the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {

class SceneManager {
public:
    SceneManager() = delete;

    // Listener lists the scene manager raises; others only add and remove.
    template <class... Args>
    class Event {
    public:
        using Listener = System::Action<Args...>;
        void Add(const Listener& listener) { _chain.Add(listener); }
        void Remove(const Listener& listener) { _chain.Remove(listener); }
        std::size_t Count() const { return _chain.Count(); }

    private:
        friend class SceneManager;
        System::Chain<Listener> _chain;
    };

    static inline Event<Scene, LoadSceneMode> SceneLoaded;
    static inline Event<Scene> SceneUnloaded;

    static constexpr std::string_view kKeptSceneName = "KeptAcrossLoads";

    // Returns the build index. The builder creates the scene's objects; they wake when it returns. A name
    // registered twice: ArgumentException.
    static int RegisterScene(std::string name, std::function<void()> builder);
    static int SceneCountInBuildSettings();

    static Scene GetActiveScene();
    // The kept-objects scene ("KeptAcrossLoads", build index -1).
    static Scene KeptScene();

    // Performed at the end of the current frame; a later request in the same frame wins. An unknown name
    // or index: ArgumentException, nothing requested.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    static bool IsLoadPending() { return _pendingLoad.has_value(); }

    // For the host.
    // Makes the scene at `buildIndex` the active one, not yet loaded (the boot's before-first-load stage).
    static void ActivateUnloaded(int buildIndex);
    // Builds and wakes the active scene, then raises SceneLoaded.
    static void BuildActive();
    // Performs the requested load, if any: the old scene's objects are disabled and destroyed,
    // SceneUnloaded(old), the new scene built and woken, SceneLoaded(new).
    static void PerformPendingLoad();
    // Every registration and scene record gone (tests; host teardown).
    static void Reset();

private:
    friend class Scene;
    friend class GameObject;
    friend class World;
    friend class Object;

    struct Record {
        std::string name;
        int buildIndex = -1;
        bool loaded = false;
    };
    struct Registration {
        std::string name;
        std::function<void()> builder;
    };

    static const Record* Find(int handle);
    static int NewRecord(std::string name, int buildIndex, bool loaded);
    static int ActiveHandle() { return _activeHandle; }
    static int KeptHandle();
    static int IndexOf(std::string_view name);

    static inline std::vector<Registration> _registrations;
    static inline std::vector<Record> _records;  // by handle
    static inline int _activeHandle = -1;
    static inline int _keptHandle = -1;
    static inline std::optional<int> _pendingLoad;
};

}  // namespace Engine
