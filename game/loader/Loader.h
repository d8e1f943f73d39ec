// The game's boot sequence, a component on an object of the "Game" scene. When the scene starts it sets
// the frame rate, sleep and touch settings and runs one routine that slides the logo in and waits for the
// network, the SDK's hold, consent, remote configuration and a rewarded ad (every wait but consent bounded
// by the loader's own counter); then it starts haptics and the banner, takes the game server's endpoint
// and, once the logo has arrived, opens the first screen: the menu, or the language selection when no
// usable language is stored.
#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/routine/Routine.h"
#include "runtime/Action.h"

namespace Engine {
class Sequence;
}

class Loader : public Engine::Behaviour {
public:
    RT_CLASS(Loader);

    // Seconds of counted loader time (TimePassed), not of real time.
    static constexpr float NETWORK_CHECK_DURATION = 1.0f;
    static constexpr float MAX_LOAD_DURATION = 3.0f;
    // What Step() reads once the boot routine has ended.
    static constexpr int FINISHED_STEP = 12;

    Loader() = default;

    // The remote-configuration fetch listener: any outcome ends the wait for it.
    void FetchCompleted(bool success);

    // The counted loader time: one frame's scaled delta at each counting step, and another at each
    // update of the logo sequence while it runs (so about twice real time during the logo).
    float TimePassed() const { return _timePassed; }
    // The boot stage in progress, 1 to 11; 0 before the start, FINISHED_STEP once the routine has ended.
    int Step() const { return _step; }
    bool RcFetchCompleted() const { return _rcFetchCompleted; }
    bool AnimationCompleted() const { return _animationCompleted; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine Boot();
    // One frame's wait, then the frame's scaled delta is counted.
    Engine::Routine CountingStep();
    // Shows the stored language's logo and starts its slide; without a logo to move there is nothing
    // to wait for.
    void StartLogoSequence();
    void OnLogoUpdate();
    void OnLogoComplete();
    static void OpenFirstScreen();

    bool _rcFetchCompleted = false;
    bool _animationCompleted = false;
    float _timePassed = 0.0f;
    int _step = 0;
    // Pins the loader for its fetch listener, which holds it weakly: once a fetch has ended, the listener
    // can no longer be removed, yet is called only a frame later; a loader destroyed in between must not
    // be reached. Released in OnDestroy.
    std::shared_ptr<Loader> _self{this, [](Loader*) {}};
    // One object for registering and removing, so the removal finds the registration by identity.
    System::Action<bool> _fetchListener{std::weak_ptr<Loader>(_self), &Loader::FetchCompleted};
    std::shared_ptr<Engine::Sequence> _logoSequence;
};
