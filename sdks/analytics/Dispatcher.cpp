#include "sdks/analytics/Dispatcher.h"

#include <utility>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Time.h"
#include "runtime/TypeBuilder.h"

namespace Sdks::Analytics::Internal {

RT_DEFINE_TYPE(Dispatcher, "Sdks.Analytics.Internal.Dispatcher", "Sdks.Analytics") {
    type.Base<Engine::Behaviour>();
}

namespace {

struct Pending {
    double dueRealtime;
    std::function<bool()> ready;
    std::function<void()> complete;
};

std::vector<Pending>& Queue() {
    static std::vector<Pending> queue;
    return queue;
}

Engine::Ref<Dispatcher>& Instance() {
    static Engine::Ref<Dispatcher> instance;
    return instance;
}

void EnsureInstance() {
    if (Instance()) return;
    Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("AnalyticsDispatcher");
    Instance() = host->AddComponent<Dispatcher>();
    Engine::Object::KeepAcrossSceneLoads(host);
}

}  // namespace

void Dispatcher::Post(std::function<void()> complete, double delaySeconds, std::function<bool()> ready) {
    Queue().push_back(
        {Engine::Time::RealtimeSinceStartup() + delaySeconds, std::move(ready), std::move(complete)});
    EnsureInstance();
}

int Dispatcher::PendingCount() { return static_cast<int>(Queue().size()); }

void Dispatcher::Reset() {
    Queue().clear();
    if (Instance()) Engine::Object::DestroyImmediate(&Instance()->GetGameObject());
    Instance() = {};
}

void Dispatcher::Update() {
    // Only what was queued before this Update may run in it: a completion that posts again waits a frame.
    std::vector<Pending> current = std::move(Queue());
    Queue().clear();
    std::vector<Pending> waiting;
    const double now = Engine::Time::RealtimeSinceStartup();
    for (Pending& pending : current) {
        bool due = now >= pending.dueRealtime;
        if (due && pending.ready) {
            try {
                due = pending.ready();
            } catch (...) {
                Engine::Console::Exception(std::current_exception());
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
            Engine::Console::Exception(std::current_exception());
        }
    }
    std::vector<Pending>& queue = Queue();
    waiting.insert(waiting.end(), std::make_move_iterator(queue.begin()),
                   std::make_move_iterator(queue.end()));
    queue = std::move(waiting);
}

}  // namespace Sdks::Analytics::Internal
