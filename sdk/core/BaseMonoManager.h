// The engine-callback hub: one component on one object kept across scene loads that relays the
// engine's per-frame update and the pause, focus and quit notices to static listener lists, so static
// SDK services get frames and notices without components of their own.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Zorv::Ostrel::Core {

class BaseMonoManager : public Engine::Behaviour {
public:
    RT_CLASS(BaseMonoManager);

    // The add operations create the hub when none is alive; removing never does.
    static void AddUpdateListener(const System::Action<>& listener);
    static void RemoveUpdateListener(const System::Action<>& listener);
    static void AddPauseListener(const System::Action<bool>& listener);
    static void RemovePauseListener(const System::Action<bool>& listener);
    static void AddFocusListener(const System::Action<bool>& listener);
    static void RemoveFocusListener(const System::Action<bool>& listener);
    static void AddQuitListener(const System::Action<>& listener);
    static void RemoveQuitListener(const System::Action<>& listener);

    // Creates the hub object and its component when none is alive.
    static void CreateInstance();
    static Engine::Ref<BaseMonoManager> Instance() { return _Instance; }

    // Raises the per-frame list; the hub's Update calls it, tests call it directly.
    static void RaiseUpdate();
    // For tests: forgets every listener and the hub.
    static void ResetForTests();

protected:
    BaseMonoManager() = default;

    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    static void RaisePause(bool paused);

private:
    static inline System::Chain<System::Action<>> _UpdateListeners;
    static inline System::Chain<System::Action<bool>> _PauseListeners;
    static inline System::Chain<System::Action<bool>> _FocusListeners;
    static inline System::Chain<System::Action<>> _QuitListeners;
    static inline Engine::Ref<BaseMonoManager> _Instance;
};

}  // namespace Zorv::Ostrel::Core
