// Behaviour's routine methods, on the engine's routine scheduler.
#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineScheduler.h"

namespace Engine {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // IsAlive comes first, so a dead behaviour's game object is not asked for its state. The
    // _enabled flag is not consulted: a disabled behaviour on an active object can still start
    // routines.
    if (!IsAlive() || !GetGameObject().IsActiveInHierarchy()) {
        Console::Error("Routine couldn't be started because the game object '" + Name() + "' is inactive!");
        return RoutineHandle();
    }
    // Passing this as the owner lets StopAllRoutines and EndRoutines find the routine again.
    return RoutineScheduler::Instance().Start(std::move(routine), this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Instance().Stop(handle); }

void Behaviour::StopAllRoutines() { RoutineScheduler::Instance().StopAllFor(this); }

void Behaviour::EndRoutines() { RoutineScheduler::Instance().StopAllFor(this); }

}  // namespace Engine
