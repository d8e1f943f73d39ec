/*
 * Holds posted callbacks in a process-wide queue and runs them from the hidden object's Update.
 * Post stamps a callback with its due time, frame and sequence number; Update advances the SDK,
 * moves the due entries out, sorts them and runs them. Reset can arrive from inside one of those
 * callbacks, and the generation counter and the in-update flag exist for that case. The shared
 * state has no lock, so its users must stay on one thread.
 */
#include "sdks/mediation/CallbackDriver.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "runtime/TypeBuilder.h"
#include "sdks/mediation/SdkCore.h"

namespace Sdks::Mediation::Internal {

RT_DEFINE_TYPE(CallbackDriver, "Sdks.Mediation.Internal.CallbackDriver", "Sdks.Mediation") {
    type.Base<Engine::Behaviour>();
}

namespace {

struct Pending {
    double dueRealtime;
    std::int64_t postedFrame;
    std::uint64_t sequence;
    std::function<void()> callback;
};

std::vector<Pending>& Queue() {
    static std::vector<Pending> queue;
    return queue;
}

std::uint64_t& NextSequence() {
    static std::uint64_t sequence = 0;
    return sequence;
}

// Moves at every Reset, so an Update that a callback reset stops running what it took from the old queue.
std::uint64_t& Generation() {
    static std::uint64_t generation = 0;
    return generation;
}

// True while Update runs callbacks; Reset reads it to choose between delayed and immediate
// destruction.
bool& InUpdate() {
    static bool inUpdate = false;
    return inUpdate;
}

Engine::Ref<CallbackDriver>& Instance() {
    static Engine::Ref<CallbackDriver> instance;
    return instance;
}

}  // namespace

void CallbackDriver::Ensure() {
    if (Instance()) return;
    Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("MediationCallbackDriver");
    Instance() = host->AddComponent<CallbackDriver>();
    Engine::Object::KeepAcrossSceneLoads(host);
}

void CallbackDriver::Post(std::function<void()> callback, double delaySeconds) {
    // A negative delay counts as zero. The frame number is what keeps an undelayed callback out of
    // the current frame: posted in frame 10, it runs in frame 11 at the earliest.
    Queue().push_back({Engine::Time::RealtimeSinceStartup() + std::max(0.0, delaySeconds),
                       Engine::Time::FrameCount(), NextSequence()++, std::move(callback)});
    Ensure();
}

int CallbackDriver::PendingCount() { return static_cast<int>(Queue().size()); }

void CallbackDriver::Reset() {
    Queue().clear();
    NextSequence() = 0;
    ++Generation();
    // A reset from a callback must not pull the object out from under its own running Update.
    if (Instance() && InUpdate()) {
        Engine::Object::Destroy(&Instance()->GetGameObject());
    } else if (Instance()) {
        Engine::Object::DestroyImmediate(&Instance()->GetGameObject());
    }
    // Clearing the reference at once lets a Post right after the reset make a new object, even
    // while the old one still waits for its destruction.
    Instance() = {};
}

void CallbackDriver::Update() {
    try {
        // An exception here is logged and goes no further, so callbacks that are due still run in
        // this Update.
        SdkCore::Shared().Advance();
    } catch (...) {
        Engine::Console::Exception(std::current_exception());
    }
    const double now = Engine::Time::RealtimeSinceStartup();
    const std::int64_t frame = Engine::Time::FrameCount();
    // Only what is due now runs in this Update; what those callbacks post waits for a later frame.
    std::vector<Pending> due;
    std::vector<Pending>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->dueRealtime <= now && it->postedFrame < frame) {
            // Entries leave the queue before any of them runs, because a callback may post and so
            // reallocate the vector this loop walks.
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    // Due times 5.0, 5.0 and 4.9 with sequence numbers 2, 1 and 3 run as 3, 1, 2.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        if (a.dueRealtime != b.dueRealtime) return a.dueRealtime < b.dueRealtime;
        return a.sequence < b.sequence;
    });
    const std::uint64_t generation = Generation();
    InUpdate() = true;
    for (Pending& pending : due) {
        // Reset empties the queue but cannot reach this local list; the changed generation is what
        // drops the rest of it.
        if (Generation() != generation) break;
        try {
            if (pending.callback) pending.callback();
        } catch (...) {
            Engine::Console::Exception(std::current_exception());
        }
    }
    InUpdate() = false;
}

}  // namespace Sdks::Mediation::Internal
