/*
 * Keeps posted answers in a queue stamped with their frame number, and a behaviour on its own kept
 * object that empties it. Post queues first and then makes sure the object exists; Update later
 * runs what earlier frames queued and puts the rest back. Queue and object are separate statics,
 * so answers survive the loss of the object.
 */
#include "sdks/consent/TrackingAuthorizationDispatcher.h"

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

namespace Sdks::Consent::Internal {

RT_DEFINE_TYPE(TrackingAuthorizationDispatcher, "Sdks.Consent.Internal.TrackingAuthorizationDispatcher",
               "Sdks.Consent") {
    type.Base<Engine::Behaviour>();
}

namespace {

struct Pending {
    std::int64_t postedFrame;
    std::function<void()> answer;
};

std::vector<Pending>& Queue() {
    static std::vector<Pending> queue;
    return queue;
}

Engine::Ref<TrackingAuthorizationDispatcher>& Instance() {
    static Engine::Ref<TrackingAuthorizationDispatcher> instance;
    return instance;
}

void EnsureInstance() {
    // The reference tests false once the engine has destroyed the object, so the next post builds
    // a new host.
    if (Instance()) return;
    Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("TrackingAuthorizationDispatcher");
    Instance() = host->AddComponent<TrackingAuthorizationDispatcher>();
    Engine::Object::KeepAcrossSceneLoads(host);
}

}  // namespace

void TrackingAuthorizationDispatcher::Post(std::function<void()> answer) {
    Queue().push_back({Engine::Time::FrameCount(), std::move(answer)});
    EnsureInstance();
}

int TrackingAuthorizationDispatcher::PendingCount() { return static_cast<int>(Queue().size()); }

void TrackingAuthorizationDispatcher::Reset() {
    Queue().clear();
    if (Instance()) Engine::Object::DestroyImmediate(&Instance()->GetGameObject());
    Instance() = {};
}

void TrackingAuthorizationDispatcher::Update() {
    // Answers posted in this frame (before or by the ones running now) wait for the next.
    const std::int64_t frame = Engine::Time::FrameCount();
    // Taken out before running, because an answer may call Post, and growing the vector being
    // looped over would invalidate its iterators.
    std::vector<Pending> current = std::move(Queue());
    Queue().clear();
    std::vector<Pending> waiting;
    for (Pending& pending : current) {
        // Posted in frame 10, an answer is held back while the frame is 10 and runs in frame 11.
        if (pending.postedFrame >= frame) {
            waiting.push_back(std::move(pending));
            continue;
        }
        try {
            if (pending.answer) pending.answer();
        } catch (...) {
            Engine::Console::Exception(std::current_exception());
        }
    }
    std::vector<Pending>& queue = Queue();
    // The held-back answers were posted before those added during the loop, so they go first and
    // posting order is kept.
    waiting.insert(waiting.end(), std::make_move_iterator(queue.begin()),
                   std::make_move_iterator(queue.end()));
    queue = std::move(waiting);
}

}  // namespace Sdks::Consent::Internal
