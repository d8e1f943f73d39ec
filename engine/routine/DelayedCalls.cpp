/*
 * Holds posted calls in a static queue and runs them from the Update of one hidden object. Post
 * stamps a call with an absolute due time and makes sure the object exists. Update takes the whole
 * queue, runs what is due and ready, and puts the rest back ahead of anything posted meanwhile.
 */
#include "engine/routine/DelayedCalls.h"

#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(DelayedCalls, "Engine.DelayedCalls", "Engine") { type.Base<Behaviour>(); }

namespace {

struct Pending {
    double dueRealtime;
    std::function<bool()> ready;
    std::function<void()> complete;
};

// Built on first use, and kept apart from the object so that destroying the object loses no calls.
std::vector<Pending>& Queue() {
    static std::vector<Pending> queue;
    return queue;
}

Ref<DelayedCalls>& Instance() {
    static Ref<DelayedCalls> instance;
    return instance;
}

void EnsureInstance() {
    if (Instance()) return;
    Ref<GameObject> host = GameObject::Create("DelayedCalls");
    Instance() = host->AddComponent<DelayedCalls>();
    Object::KeepAcrossSceneLoads(host);
}

}  // namespace

void DelayedCalls::Post(std::function<void()> complete, double delaySeconds, std::function<bool()> ready) {
    Queue().push_back({Time::RealtimeSinceStartup() + delaySeconds, std::move(ready), std::move(complete)});
    EnsureInstance();
}

int DelayedCalls::PendingCount() { return static_cast<int>(Queue().size()); }

void DelayedCalls::Reset() {
    Queue().clear();
    if (Instance()) Object::DestroyImmediate(&Instance()->GetGameObject());
    Instance() = {};
}

void DelayedCalls::Update() {
    // Only what was queued before this Update may run in it: a completion that posts again waits a frame.
    std::vector<Pending> current = std::move(Queue());
    // A moved-from vector has no promised contents, so it is cleared before completions can post
    // into it.
    Queue().clear();
    std::vector<Pending> waiting;
    const double now = Time::RealtimeSinceStartup();
    for (Pending& pending : current) {
        bool due = now >= pending.dueRealtime;
        // `ready` is not asked before the delay has passed.
        if (due && pending.ready) {
            try {
                due = pending.ready();
            } catch (...) {
                Console::Exception(std::current_exception());
                // Were it left waiting, a `ready` that keeps throwing would be logged again every
                // frame.
                due = true;
            }
        }
        if (!due) {
            waiting.push_back(std::move(pending));
            continue;
        }
        try {
            if (pending.complete) pending.complete();
        } catch (...) {
            Console::Exception(std::current_exception());
        }
    }
    std::vector<Pending>& queue = Queue();
    // Older calls stay in front: if A still waits while B runs and posts C, the queue becomes A,
    // C.
    waiting.insert(waiting.end(), std::make_move_iterator(queue.begin()),
                   std::make_move_iterator(queue.end()));
    queue = std::move(waiting);
}

}  // namespace Engine
