/*
 * Checks the world's lifecycle rules by running small object trees through frames and comparing
 * the hooks that fired, in order, with a written list. Recorder behaviours append a line per hook
 * to the log behind g_log; the WorldTest fixture owns that log and supplies a frame made of the
 * host's phases. The lifecycle table resets the world between rows, whereas the sibling and root
 * tables apply each row on top of the one before. Other tests cover lookups, refused calls and
 * handles to destroyed objects.
 */
#include "engine/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace Engine {
namespace {

// Points at the running fixture's log from SetUp to TearDown and is null otherwise. Note writes
// through it unchecked, so no Recorder hook may run outside that span.
std::vector<std::string>* g_log = nullptr;

// Logs its hooks as tag.hook, for example r.Start. AddComponent on an active object runs Awake and
// OnEnable before the caller can set tag, so those two lines carry the default r unless waking is
// held back, as in a template builder.
class Recorder : public Behaviour {
public:
    RT_CLASS(Recorder);
    Recorder() = default;
    std::string tag = "r";
    int fieldSetByBuilder = 0;
    bool throwInUpdate = false;

protected:
    void Note(const std::string& hook) { g_log->push_back(tag + "." + hook); }
    // A nonzero field is appended, so Awake7 proves the value was there when Awake ran; zero gives
    // plain Awake.
    void Awake() override { Note("Awake" + (fieldSetByBuilder ? std::to_string(fieldSetByBuilder) : "")); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (throwInUpdate) throw System::InvalidOperationException("update failed");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

RT_DEFINE_TYPE(Recorder, "Engine.Tests.Recorder", "Engine.Tests") { type.Base<Behaviour>(); }

// Has type information but no Component base, so AddComponent by type must refuse it.
struct NotAComponent {
    RT_CLASS(NotAComponent);
};
RT_DEFINE_TYPE(NotAComponent, "Engine.Tests.NotAComponent", "Engine.Tests") {}

class WorldTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        g_log = &log;
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        // Reset destroys the leftover objects with their hooks, which still write to the log, so
        // g_log is cleared last.
        World::Reset();
        Time::Reset();
        g_log = nullptr;
    }
    // One frame the way the host runs it, without the host.
    void Frame() {
        // Neither DeliverFocus nor DeliverPause is called here, so the Focus(true) and
        // Pause(false) lines in the expected lists come from a behaviour's first frame alone. The
        // step of 1/64 second is exact in binary floating point.
        Time::BeginFrame(1.0f / 64.0f);
        World::BeginFrame();
        World::RunStart();
        World::RunUpdate();
        World::RunLateUpdate();
        World::RunLayout();
        World::EndFrame();
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    Console::Capture console;
};

using Strings = std::vector<std::string>;

struct Script {
    const char* name;
    std::function<void(WorldTest&)> run;
    Strings expected;
};

TEST_F(WorldTest, LifecycleScripts) {
    const std::vector<Script> scripts = {
        {"add to active object: Awake and OnEnable inside the call, Start before the first Update",
         [](WorldTest& t) {
             auto object = GameObject::Create("a");
             object->AddComponent<Recorder>();
             // A marker in the log: lines before it were written inside AddComponent, lines after
             // it by the frame.
             g_log->push_back("returned");
             t.Frame();
         },
         {"r.Awake", "r.OnEnable", "returned", "r.Focus(true)", "r.Pause(false)", "r.Start", "r.Update",
          "r.LateUpdate"}},
        {"add to inactive object: nothing until the first activation",
         [](WorldTest& t) {
             auto object = GameObject::Create("a");
             object->SetActive(false);
             object->AddComponent<Recorder>();
             t.Frame();
             g_log->push_back("activate");
             object->SetActive(true);
             t.Frame();
         },
         {"activate", "r.Awake", "r.OnEnable", "r.Focus(true)", "r.Pause(false)", "r.Start", "r.Update",
          "r.LateUpdate"}},
        {"template: the builder's field is set before Awake, parents first",
         [](WorldTest&) {
             // The builder adds the child's behaviour first and sets fields after adding. Waking
             // is held until it returns, so built is logged before any Awake, and then the root
             // wakes ahead of the child.
             Template<Recorder> popup("Popup", [](GameObject& root) {
                 auto child = GameObject::Create("child", &root.GetTransform());
                 auto inner = child->AddComponent<Recorder>();
                 inner->tag = "child";
                 auto outer = root.AddComponent<Recorder>();
                 outer->fieldSetByBuilder = 7;
                 g_log->push_back("built");
                 return outer;
             });
             auto made = Instantiate(popup);
             EXPECT_EQ(made->fieldSetByBuilder, 7);
         },
         {"built", "r.Awake7", "r.OnEnable", "child.Awake", "child.OnEnable"}},
        {"deactivate and reactivate: OnDisable, then OnEnable without a second Awake or Start",
         [](WorldTest& t) {
             auto object = GameObject::Create("a");
             object->AddComponent<Recorder>();
             t.Frame();
             t.Take();
             object->SetActive(false);
             // Runs while the object is inactive, so it adds no Update between OnDisable and
             // OnEnable.
             t.Frame();
             object->SetActive(true);
             t.Frame();
         },
         {"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}},
        {"Destroy: the handle lives until the frame's end, the subtree goes parents first",
         [](WorldTest& t) {
             auto parent = GameObject::Create("p");
             parent->AddComponent<Recorder>()->tag = "p";
             auto child = GameObject::Create("c", &parent->GetTransform());
             child->AddComponent<Recorder>()->tag = "c";
             t.Take();
             // Destroy only queues the object. Both handles stay true and both behaviours get a
             // whole frame, Start included; at its end OnDisable runs through the tree, followed
             // by OnDestroy through the tree.
             Object::Destroy(parent);
             EXPECT_TRUE(parent);
             EXPECT_TRUE(child);
             t.Frame();
             EXPECT_FALSE(parent);
             EXPECT_FALSE(child);
             // The arrow on a dead handle throws, while Get on one returns null, as the next
             // script checks.
             EXPECT_THROW(parent->Name(), System::NullReferenceException);
         },
         {"p.Focus(true)", "p.Pause(false)", "p.Start", "c.Focus(true)", "c.Pause(false)", "c.Start",
          "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy",
          "c.OnDestroy"}},
        {"DestroyImmediate: hooks at once and the handle reads null",
         [](WorldTest&) {
             auto object = GameObject::Create("a");
             auto recorder = object->AddComponent<Recorder>();
             Object::DestroyImmediate(object);
             EXPECT_FALSE(object);
             EXPECT_FALSE(recorder);
             EXPECT_EQ(recorder.Get(), nullptr);
         },
         {"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}},
        {"a throwing Update is reported and the healthy one still runs, every frame",
         [](WorldTest& t) {
             auto object = GameObject::Create("a");
             auto bad = object->AddComponent<Recorder>();
             bad->tag = "bad";
             bad->throwInUpdate = true;
             object->AddComponent<Recorder>()->tag = "good";
             // This first frame throws too. The second one is compared, to show that a failure
             // neither disables the behaviour nor costs it its LateUpdate.
             t.Frame();
             t.Take();
             t.Frame();
         },
         {"bad.Update", "good.Update", "bad.LateUpdate", "good.LateUpdate"}},
        {"disabled behaviour: OnDisable once, no Update, Start waits for enabling",
         [](WorldTest& t) {
             auto object = GameObject::Create("a");
             auto recorder = object->AddComponent<Recorder>();
             // Disabled before its first frame: the frame logs nothing, and the focus, pause and
             // Start lines move to the first frame after enabling.
             recorder->SetEnabled(false);
             t.Frame();
             recorder->SetEnabled(true);
             t.Frame();
         },
         {"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Focus(true)", "r.Pause(false)", "r.Start",
          "r.Update", "r.LateUpdate"}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        log.clear();
        script.run(*this);
        EXPECT_EQ(log, script.expected);
        // Reset destroys the script's objects, whose hooks add lines to the log, and drops the
        // registered scenes. Main is therefore registered again, and the log is cleared after the
        // reset, not before it.
        World::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        log.clear();
    }
}

TEST_F(WorldTest, ThrowingHookIsWrittenWithTheExceptionText) {
    auto object = GameObject::Create("a");
    object->AddComponent<Recorder>()->throwInUpdate = true;
    Frame();
    Frame();
    const auto errors = console.ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("System.InvalidOperationException: update failed"), std::string::npos);
}

// Adds one plain Recorder tagged late to its own object during its first Update; the flag keeps
// later frames from adding more.
class Spawner : public Recorder {
public:
    void Update() override {
        Recorder::Update();
        if (!spawned) {
            spawned = true;
            GetGameObject().AddComponent<Recorder>()->tag = "late";
        }
    }
    bool spawned = false;
};

TEST_F(WorldTest, BehaviourAddedDuringAPhaseJoinsNextFrame) {
    auto object = GameObject::Create("a");
    object->AddComponent<Spawner>()->tag = "s";
    Frame();
    Take();
    Frame();
    // The first-frame hooks of late precede s.Update because the start phase goes through the
    // whole list before the update phase begins.
    EXPECT_EQ(Take(), (Strings{"late.Focus(true)", "late.Pause(false)", "late.Start", "s.Update",
                               "late.Update", "s.LateUpdate", "late.LateUpdate"}));
}

TEST_F(WorldTest, UpdateOrderIsByObjectCreationThenAddition) {
    auto first = GameObject::Create("first");
    auto second = GameObject::Create("second");
    // The later object gets its component first, so an order by addition alone would put second at
    // the front.
    second->AddComponent<Recorder>()->tag = "second";
    first->AddComponent<Recorder>()->tag = "first.1";
    first->AddComponent<Recorder>()->tag = "first.2";
    Frame();
    Take();
    // With Start done in the earlier frame, a bare update phase is enough. BeginFrame must still
    // come first, as it fixes the list the phase walks.
    World::BeginFrame();
    World::RunUpdate();
    World::EndFrame();
    EXPECT_EQ(Take(), (Strings{"first.1.Update", "first.2.Update", "second.Update"}));
}

TEST_F(WorldTest, AddComponentByTypeInfo) {
    auto object = GameObject::Create("a");
    Ref<Component> added = object->AddComponent(System::TypeOf<Recorder>());
    ASSERT_TRUE(added);
    EXPECT_TRUE(object->GetComponent<Recorder>());
    EXPECT_EQ(Take(), (Strings{"r.Awake", "r.OnEnable"}));

    // Both refusals, for a type that is no component and for the Behaviour base itself, must leave
    // nothing attached, so the count stays the same.
    const std::size_t before = object->Components().size();
    EXPECT_THROW(object->AddComponent(System::TypeOf<NotAComponent>()), System::ArgumentException);
    EXPECT_THROW(object->AddComponent(System::TypeOf<Behaviour>()), System::ArgumentException);
    EXPECT_EQ(object->Components().size(), before);
}

TEST_F(WorldTest, EmptyTemplateThrowsAndCreatesNothing) {
    const std::size_t before = World::AllGameObjects().size();
    EXPECT_THROW(Instantiate(Template<GameObject>("Empty", nullptr)), System::ArgumentException);
    EXPECT_EQ(World::AllGameObjects().size(), before);
}

TEST_F(WorldTest, ComponentLookupsAndHierarchyChecks) {
    auto root = GameObject::Create("root");
    auto child = GameObject::Create("child", &root->GetTransform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(root->GetComponentInChildren<Recorder>());
    EXPECT_FALSE(root->GetComponent<Recorder>());
    EXPECT_TRUE(child->GetComponentInParent<Transform>());
    EXPECT_THROW(root->GetTransform().SetParent(&child->GetTransform()), System::ArgumentException);
    // With the child inactive, its Recorder is found only when the call passes true. FindObject
    // skips it too, yet still finds a GameObject because root is active.
    child->SetActive(false);
    EXPECT_FALSE(root->GetComponentInChildren<Recorder>());
    EXPECT_TRUE(root->GetComponentInChildren<Recorder>(true));
    EXPECT_TRUE(Object::FindObject<GameObject>());
    EXPECT_FALSE(Object::FindObject<Recorder>());
}

TEST_F(WorldTest, SiblingIndexMovesAChildAndClampsToTheEnds) {
    auto root = GameObject::Create("root");
    for (const char* name : {"a", "b", "c", "d"}) GameObject::Create(name, &root->GetTransform());
    Transform& parent = root->GetTransform();
    auto order = [&parent] {
        std::string names;
        for (const Transform* child : parent.Children()) names += child->GetGameObject().Name();
        return names;
    };
    struct Move {
        int child;  // index before the move
        int to;
        const char* expected;
    };
    // Each row moves a child of the order left by the row above, starting at abcd. Taking a out
    // and putting it at index 2 gives bcad; index 99 is cut to the last place and -5 to the first;
    // 2 to 2 changes nothing.
    const Move moves[] = {{0, 2, "bcad"}, {3, 0, "dbca"}, {1, 99, "dcab"}, {3, -5, "bdca"}, {2, 2, "bdca"}};
    for (const Move& move : moves) {
        parent.GetChild(move.child).SetSiblingIndex(move.to);
        EXPECT_EQ(order(), move.expected) << move.child << " to " << move.to;
    }
    parent.GetChild(0).SetAsLastSibling();
    EXPECT_EQ(order(), "dcab");
    parent.GetChild(3).SetAsFirstSibling();
    EXPECT_EQ(order(), "bdca");
    EXPECT_EQ(parent.GetChild(2).GetSiblingIndex(), 2);
    root->GetTransform().SetSiblingIndex(5);  // a root: nothing to move among
    EXPECT_EQ(root->GetTransform().GetSiblingIndex(), 0);
}

// The roots list is kept between reads and rebuilt only after structural changes, so every change that
// can make or unmake a root is read straight after it, each on top of the ones before.
TEST_F(WorldTest, RootsOfASceneFollowEveryStructuralChange) {
    const int scene = SceneManager::GetActiveScene().Handle();
    const auto names = [](int handle) {
        std::string joined;
        for (const Ref<GameObject>& root : World::RootsOfScene(handle)) joined += root->Name();
        return joined;
    };
    std::map<std::string, Ref<GameObject>> made;
    const auto make = [&made](const char* name, Transform* parent = nullptr) {
        made[name] = GameObject::Create(name, parent);
    };
    const auto find = [&made](const char* name) { return made.at(name).Get(); };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* roots;
        const char* kept;
    };
    // Taken out of a, b goes behind c and gives acb. When a is destroyed, b is a root of its own,
    // so bc remains. d still hangs under b when b is kept, so once taken out it shows among the
    // kept roots.
    const std::vector<Step> steps = {
        {"created",
         [&] {
             for (const char* name : {"a", "b", "c"}) make(name);
         },
         "abc", ""},
        {"a root given a parent", [&] { find("b")->GetTransform().SetParent(&find("a")->GetTransform()); },
         "ac", ""},
        {"a child made under a child", [&] { make("d", &find("b")->GetTransform()); }, "ac", ""},
        {"a child taken out", [&] { find("b")->GetTransform().SetParent(nullptr); }, "acb", ""},
        {"a root moved first", [&] { find("b")->GetTransform().SetAsFirstSibling(); }, "bac", ""},
        {"destroyed at once", [&] { Object::DestroyImmediate(find("a")); }, "bc", ""},
        {"destroyed at the frame's end",
         [&] {
             Object::Destroy(find("c"));
             Frame();
         },
         "b", ""},
        {"kept across scene loads", [&] { Object::KeepAcrossSceneLoads(find("b")); }, "", "b"},
        {"a kept root's child taken out", [&] { find("d")->GetTransform().SetParent(nullptr); }, "", "bd"},
        {"a root made after reads", [&] { make("e"); }, "e", "bd"},
    };
    for (const Step& step : steps) {
        // Both scenes are read after each change, so a change that fails to mark the list stale
        // would show the roots of the step before.
        step.change();
        EXPECT_EQ(names(scene), step.roots) << step.what;
        EXPECT_EQ(names(SceneManager::KeptScene().Handle()), step.kept) << step.what;
    }
}

// Objects made before any scene is active join the first scene activated, without a structural change
// the roots list would notice.
TEST_F(WorldTest, RootsMadeBeforeAnySceneJoinTheFirstOne) {
    World::Reset();
    GameObject::Create("early");
    // This read happens before the activation, so a list kept from here must still yield early
    // once the scene exists.
    EXPECT_TRUE(World::RootsOfScene(0).empty());
    SceneManager::RegisterScene("Main", {});
    SceneManager::ActivateUnloaded(0);
    const auto roots = World::RootsOfScene(SceneManager::GetActiveScene().Handle());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Name(), "early");
}

// A delegate can hold a Ref as its target: lock gives the same pointer as Get while the component
// lives, and null once it is destroyed.
TEST_F(WorldTest, RefIsAWeakDelegateTarget) {
    auto object = GameObject::Create("a");
    Ref<Recorder> recorder = object->AddComponent<Recorder>();
    EXPECT_EQ(recorder.lock(), recorder.Get());
    Object::DestroyImmediate(recorder);
    EXPECT_EQ(recorder.lock(), nullptr);
    EXPECT_TRUE(recorder == nullptr);
}

}  // namespace
}  // namespace Engine
