/*
 * Drives CoroutineManager's delayed calls, its web requests and the repeating critical error
 * through a headless engine whose clock moves only when a test steps it. Each test schedules an
 * action, steps whole frames with Frames() and compares what ran with the frame it was due in.
 * Record() supplies the usual action, which notes the current frame number in _ranAt, so one list
 * shows whether, when and how often a call ran. The two web tests use real loopback sockets, so
 * there the stepped engine time and the wall clock run side by side.
 */
#include "sdk/core/CoroutineManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

// A power of two, so sums of frames are exact in a float: 32 frames are exactly 0.5 s, and a
// delay's last frame can be tested without a tolerance.
constexpr float kFrame = 1.0f / 64.0f;

class CoroutineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
    }
    void TearDown() override {
        _host.Shutdown();
        CoroutineManager::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // The action holds a pointer to the fixture and reads the frame number when it runs, not when
    // it is made, so it must not run after the test has ended.
    System::Action<> Record() {
        return System::Action<>([this] { _ranAt.push_back(Engine::Time::FrameCount()); });
    }

    // Must stay declared before _host, which is constructed from it; members are built in
    // declaration order.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    std::vector<std::int64_t> _ranAt;
    Engine::Console::Capture _console;
};

TEST_F(CoroutineManagerTest, DelayedCallsRunInTheExpectedFrame) {
    const struct {
        const char* label;
        int frames;
        std::int64_t expectedOffset;  // frames after the start; 0 means inside the call
    } cases[] = {{"minus one", -1, 0}, {"zero", 0, 0}, {"one", 1, 1}, {"three", 3, 3}};
    for (const auto& c : cases) {
        _ranAt.clear();
        const std::int64_t start = Engine::Time::FrameCount();
        // With -1 or 0 the action has already run when this returns, hence the check before any
        // frame is stepped.
        CoroutineManager::InvokeAfterFrames(Record(), c.frames);
        if (c.expectedOffset == 0) {
            EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start}) << c.label;
        }
        // One frame more than the longest delay of 3, so an action that ran again in the following
        // frame would add a second entry and fail the comparison.
        Frames(4);
        EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start + c.expectedOffset}) << c.label;
    }
}

TEST_F(CoroutineManagerTest, RealTimeDelaysIgnoreTheTimeScale) {
    const std::int64_t start = Engine::Time::FrameCount();
    // Unlike a delay of zero frames, a delay of zero seconds still waits for the next frame.
    CoroutineManager::InvokeAfterSecondsRealtime(Record(), 0.0f);
    EXPECT_TRUE(_ranAt.empty());  // never inside the call
    Frames(1);
    EXPECT_EQ(_ranAt, std::vector<std::int64_t>{start + 1});
    _ranAt.clear();
    // Scaled time now stands still, so only a delay measured in real time can ever end.
    Engine::Time::SetTimeScale(0.0f);
    int value = 0;
    CoroutineManager::InvokeAfterSecondsRealtime<int>(System::Action<int>([&value](int v) { value = v; }), 7,
                                                      0.5f);
    CoroutineManager::InvokeAfterSecondsRealtime(Record(), 0.5f);
    // 31/64 s is about 0.484 s, still short of the half second.
    Frames(31);
    EXPECT_TRUE(_ranAt.empty());
    Frames(1);  // 32 frames of 1/64 s
    EXPECT_EQ(_ranAt.size(), 1u);
    EXPECT_EQ(value, 7);
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(CoroutineManagerTest, AfterConnectionWaitsForTheNetwork) {
    ConnectionListener::SetReachableForTests(false);
    CoroutineManager::InvokeAfterConnection(Record());
    Frames(3);
    EXPECT_TRUE(_ranAt.empty());
    ConnectionListener::SetReachableForTests(true);
    // The network came back between two frames, so the next frame is the first in which the
    // waiting routine can notice it. The second of the two frames below would expose a repeated
    // call.
    const std::int64_t reachableFrom = Engine::Time::FrameCount() + 1;
    Frames(2);
    ConnectionListener::SetReachableForTests(false);
    EXPECT_EQ(_ranAt, std::vector<std::int64_t>{reachableFrom});
}

TEST_F(CoroutineManagerTest, StopBeforeTheDelayMeansNever) {
    Engine::RoutineHandle handle = CoroutineManager::InvokeAfterFrames(Record(), 2);
    CoroutineManager::Stop(handle);
    // Goes one frame past the frame the call was due in; a stopped handle also counts as done.
    Frames(3);
    EXPECT_TRUE(_ranAt.empty());
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(CoroutineManagerTest, DestroyingTheHostEndsItsRoutinesAndTheNextUseMakesANewOne) {
    Engine::RoutineHandle handle = CoroutineManager::InvokeAfterFrames(Record(), 2);
    Engine::GameObject* first = &CoroutineManager::Instance().GetGameObject();
    EXPECT_EQ(first->Name(), "CoroutineManager");
    // The pointer is not used again after this, because the object may be gone once frames have
    // run. The name is compared again below on the object that a fresh Instance() call returns.
    Engine::Object::Destroy(first);
    Frames(3);
    EXPECT_TRUE(_ranAt.empty());
    EXPECT_TRUE(handle.IsDone());
    // A zero delay runs inside the call, so the single entry shows at once that a working host
    // exists again.
    CoroutineManager::InvokeAfterFrames(Record(), 0);
    EXPECT_EQ(_ranAt.size(), 1u);
    EXPECT_EQ(CoroutineManager::Instance().GetGameObject().Name(), "CoroutineManager");
}

TEST_F(CoroutineManagerTest, CriticalErrorRepeatsEveryTenthOfARealSecondAtTimeScaleZero) {
    const LogLevel level = Log::Level();
    // Critical errors are expected in the console even at this level, which silences ordinary
    // ones. The level is shared by the whole process, so the old one is put back at the end.
    Log::SetLogRate(LogLevel::Suppress);
    Engine::Time::SetTimeScale(0.0f);
    // Counts the error lines that begin with the tag; rfind with position 0 can match only at the
    // start, so a tag inside a message does not count.
    const auto linesOf = [this](const char* tag) {
        std::size_t count = 0;
        for (const auto& line : _console.ErrorLines())
            count += line.rfind(std::string("OSTREL/") + tag, 0) == 0;
        return count;
    };
    Log::CriticalError("A", "first series");
    EXPECT_EQ(linesOf("A"), 1u);  // at once
    Frames(3);
    Log::CriticalError("B", "second series");
    Frames(3);  // 6/64 s < 0.1 s since A began
    EXPECT_EQ(linesOf("A"), 1u);
    Frames(1);  // 7/64 s
    EXPECT_EQ(linesOf("A"), 2u);
    EXPECT_EQ(linesOf("B"), 1u);
    // 14 frames have passed since A began. A printed at 0, 7/64 and 14/64 s; B, three frames
    // younger, printed at 3/64 and 10/64 s and is next due at 17/64 s. Each series therefore keeps
    // its own timer.
    Frames(7);  // A at 14/64 s; B began at 3/64 s and repeats at 10/64 s
    EXPECT_EQ(linesOf("A"), 3u);
    EXPECT_EQ(linesOf("B"), 2u);
    Engine::Time::SetTimeScale(1.0f);
    Log::SetLogRate(level);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/WebRequest.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

// A loopback port that takes connections into its backlog and never answers.
class SilentPort {
public:
    SilentPort() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one at bind; getsockname below reads
        // back which. No accept() is needed, since the kernel completes connections for a
        // listening socket by itself.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_socket, 8);
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(_socket); }
    int Port() const { return _port; }

private:
    int _socket = -1;
    int _port = 0;
};

TEST_F(CoroutineManagerTest, WebRequestHandsTheBodyOrEmptyTextToItsCallback) {
    httplib::Server server;
    server.Get("/ping", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("pong", "text/plain");
    });
    // Binding happens before the thread starts, so the port is known when the address is put
    // together.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });

    std::vector<std::string> answers;
    CoroutineManager::SendWebRequest(
        "http://127.0.0.1:" + std::to_string(port) + "/ping",
        System::Action<std::string>([&answers](const std::string& body) { answers.push_back(body); }), 5);
    // Limits the wait by wall time, since the answer comes over a real socket; a lost answer then
    // fails the comparison below instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answers.empty() && std::chrono::steady_clock::now() < deadline) {
        // Waits for socket activity first, then steps a frame so that the routine can pick up what
        // arrived.
        Engine::WebRequest::WaitForActivity(20);
        Frames(1);
    }
    Engine::WebRequest::AbortAll();  // closes the kept-alive connection the server would wait on
    server.stop();
    // The thread uses the local server by reference and must end before the server does;
    // destroying a thread that was not joined would terminate the process.
    serving.join();
    EXPECT_EQ(answers, std::vector<std::string>{"pong"});
}

TEST_F(CoroutineManagerTest, WebRequestTimeOutCallsBackOnceWithEmptyText) {
    SilentPort silent;
    std::vector<std::string> answers;
    CoroutineManager::SendWebRequest(
        "http://127.0.0.1:" + std::to_string(silent.Port()) + "/",
        System::Action<std::string>([&answers](const std::string& body) { answers.push_back(body); }), 1);
    // 63/64 s is about 0.984 s, against a time-out of 1 s.
    Frames(63);  // just under a second of engine real time
    EXPECT_TRUE(answers.empty());
    Frames(3);
    // The time-out has passed by frame 66; these further frames would reveal a second callback.
    Frames(4);
    EXPECT_EQ(answers, std::vector<std::string>{""});
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
