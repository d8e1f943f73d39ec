#include "engine/host/ScriptedRun.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

std::vector<std::string>* g_log = nullptr;

// Notes every press with the frame and position it arrived in.
class PressNoter : public Behaviour {
protected:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            const auto position = Input::MousePosition();
            g_log->push_back("press " + std::to_string(Time::FrameCount()) + " at " +
                             std::to_string(static_cast<int>(position.x)) + "," +
                             std::to_string(static_cast<int>(position.y)));
        }
    }
};

// A 1000x2000 screen with a 200x100 "Canvas/Panel/Button" whose centre is (300, 1500), bottom-left.
void BuildScene() {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<PressNoter>();
    auto panel =
        GameObject::Create("Panel", Ref<Transform>(&canvas->GetTransform()))->AddComponent<RectTransform>();
    panel->SetAnchorMin({0.0f, 0.0f});
    panel->SetAnchorMax({1.0f, 1.0f});
    panel->SetSizeDelta({0.0f, 0.0f});
    auto button = GameObject::Create("Button", Ref<Transform>(&panel->GetGameObject().GetTransform()))
                      ->AddComponent<RectTransform>();
    button->SetAnchorMin({0.3f, 0.75f});
    button->SetAnchorMax({0.3f, 0.75f});
    button->SetSizeDelta({200.0f, 100.0f});
    auto hidden = GameObject::Create("Hidden", Ref<Transform>(&canvas->GetTransform()));
    hidden->AddComponent<RectTransform>();
    hidden->SetActive(false);
}

class ScriptedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        Screen::SetResolution(1000, 2000);
        g_log = &log;
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Input::Reset();
        Screen::Reset();
        std::filesystem::remove_all(folder);
        g_log = nullptr;
    }

    // Runs the script at 10 frames a second until the run ends; returns the frames run.
    int Play(const std::string& text, std::optional<std::string>& failure) {
        SceneManager::RegisterScene("Main", &BuildScene);
        ManualClock clock(0.1f);
        HeadlessHost host(clock);
        ScriptedRun run(host, InputScript::Parse(text, "run.txt"), 0.1, folder,
                        [&](const std::filesystem::path& file) {
                            log.push_back("shot " + std::to_string(Time::FrameCount()) + " " +
                                          file.lexically_relative(folder).string());
                        });
        host.Boot();
        const int frames = host.Run(1000);
        failure = run.Failure();
        EXPECT_TRUE(run.Finished());
        EXPECT_TRUE(host.HasQuit());
        return frames;
    }

    std::vector<std::string> log;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scripted_run_test_" + std::to_string(::getpid()));
};

TEST_F(ScriptedRunTest, LinesArriveInTheirFrameAndPathsResolveToTheRectCentre) {
    std::optional<std::string> failure;
    const int frames = Play("0.2 tap @Panel/Button\n0.3 shot after_tap\n0.5 tap 10,20\n", failure);
    EXPECT_FALSE(failure);
    // Image rows count from the top: (10, 20) is 1980 from the bottom of a 2000-pixel screen.
    EXPECT_EQ(
        log, (std::vector<std::string>{"press 2 at 300,1500", "shot 3 after_tap.png", "press 5 at 10,1980"}));
    // The run ends 1 s after the last tap has lifted (0.6 s).
    EXPECT_EQ(frames, 16);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ScriptedRunTest, AnUnmatchedPathStopsTheRunAfterItsFrameKeepingEarlierShots) {
    const struct { const char* path; } cases[] = {{"@Hidden"}, {"@utton"}, {"@Missing"}};
    for (const auto& c : cases) {
        World::Reset();
        Time::Reset();
        SceneManager::Reset();
        log.clear();
        std::optional<std::string> failure;
        const int frames =
            Play(std::string("0.1 shot first\n0.3 shot second\n0.3 tap ") + c.path + "\n0.4 shot never\n",
                 failure);
        ASSERT_TRUE(failure) << c.path;
        EXPECT_EQ(*failure, std::string("run.txt:3: ") + c.path + " matches no active object at 0.3 s");
        EXPECT_EQ(frames, 3) << c.path;
        EXPECT_EQ(log, (std::vector<std::string>{"shot 1 first.png", "shot 3 second.png"})) << c.path;
    }
}

TEST_F(ScriptedRunTest, ShotsNeedAFolderAndACaptureBeforeAnyFrame) {
    SceneManager::RegisterScene("Main", {});
    ManualClock clock(0.1f);
    HeadlessHost host(clock);
    const auto script = InputScript::Parse("0 tap 1,1\n0.5 shot a\n", "s.txt");
    try {
        ScriptedRun run(host, script, 0.1, {}, [](const std::filesystem::path&) {});
        FAIL() << "no folder accepted";
    } catch (const System::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "s.txt:2: shot needs a screenshot folder (--screenshot DIR)");
    }
    EXPECT_THROW(ScriptedRun(host, script, 0.1, folder, nullptr), System::InvalidOperationException);
    // A file where the folder should be.
    std::filesystem::create_directories(folder);
    const auto blocked = folder / "file";
    {
        std::FILE* file = std::fopen(blocked.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_THROW(ScriptedRun(host, script, 0.1, blocked, [](const std::filesystem::path&) {}),
                 System::IOException);
    // Without shots no folder is needed, and none is made.
    std::filesystem::remove_all(folder);
    ScriptedRun quiet(host, InputScript::Parse("0 tap 1,1\n", "t.txt"), 0.1, folder, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(ScriptedRun::FirstShotLine(script), 2);
}

// A loopback server answering GET /NAME with NAME, after `?wait=MS` milliseconds when asked.
class AnsweringServer {
public:
    AnsweringServer() {
        _server.Get(R"(/(\w+))", [](const httplib::Request& request, httplib::Response& response) {
            if (request.has_param("wait")) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::stoi(request.get_param_value("wait"))));
            }
            response.set_content(request.matches[1].str(), "text/plain");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // A stop before the loop runs would be lost and the join would hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~AnsweringServer() {
        _server.stop();
        if (_thread.joinable()) _thread.join();
    }
    bool IsRunning() const { return _port > 0 && _server.is_running(); }
    std::string Url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(_port) + target;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

// A loopback port that takes connections into its backlog and never answers.
class SilentPort {
public:
    SilentPort() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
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
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _socket = -1;
    int _port = 0;
};

// A request the scene sends in frame `frame` (0: while the scene is built, before the first frame).
struct Fetch {
    Fetch(std::int64_t frame, std::string name, std::string url, double timeout = 0)
        : frame(frame), name(std::move(name)), url(std::move(url)), timeout(timeout) {}

    std::int64_t frame = 0;
    std::string name;
    std::string url;
    double timeout = 0;
    std::optional<WebRequest> request;
    bool noted = false;
};

std::vector<Fetch>* g_fetches = nullptr;

// Sends each fetch in its frame and notes "NAME FRAME BODY-OR-ERROR" in the frame its request ends.
class Fetcher : public Behaviour {
protected:
    void Awake() override { SendDue(); }
    void Update() override {
        for (Fetch& fetch : *g_fetches) {
            if (!fetch.request || fetch.noted || !fetch.request->IsDone()) continue;
            fetch.noted = true;
            const WebRequest& request = *fetch.request;
            g_log->push_back(
                fetch.name + " " + std::to_string(Time::FrameCount()) + " " +
                (request.Result() == WebRequest::Result::Success ? request.Text() : request.Error()));
        }
        SendDue();
    }

private:
    static void SendDue() {
        for (Fetch& fetch : *g_fetches) {
            if (fetch.frame != Time::FrameCount() || fetch.request) continue;
            fetch.request = WebRequest::Get(fetch.url);
            fetch.request->SetTimeout(fetch.timeout);
            fetch.request->Send();
        }
    }
};

void BuildFetchScene() { GameObject::Create("Fetcher")->AddComponent<Fetcher>(); }

// Scripted runs at 8 frames a second (exact steps) whose scene sends HTTP requests.
class ScriptedRunTransferTest : public ScriptedRunTest {
protected:
    static constexpr float kStep = 0.125f;

    void SetUp() override {
        ScriptedRunTest::SetUp();
        SceneManager::Reset();
        ASSERT_TRUE(server.IsRunning());
    }
    void TearDown() override {
        WebRequest::AbortAll();
        SceneManager::Reset();
        g_fetches = nullptr;
        ScriptedRunTest::TearDown();
    }

    // Plays `script` until the run ends; returns the frames run, and the wall time they took.
    int PlayFetching(const std::string& script, std::vector<Fetch>& fetches, double& wallSeconds) {
        g_fetches = &fetches;
        SceneManager::RegisterScene("Fetch", &BuildFetchScene);
        ManualClock clock(kStep);
        HeadlessHost host(clock);
        ScriptedRun run(host, InputScript::Parse(script, "net.txt"), kStep, {}, nullptr);
        const auto started = std::chrono::steady_clock::now();
        host.Boot();
        const int frames = host.Run(1000);
        wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_TRUE(run.Finished());
        EXPECT_FALSE(run.Failure());
        return frames;
    }

    AnsweringServer server;
};

TEST_F(ScriptedRunTransferTest, LoopbackAnswersArriveInTheFrameAfterTheirRequest) {
    // The slow answers show the frame waits for the whole answer, not for the first sign of it.
    std::vector<Fetch> fetches = {
        {0, "boot", server.Url("/boot")}, {1, "first", server.Url("/first?wait=300")},
        {3, "a", server.Url("/a")},       {3, "b", server.Url("/b?wait=150")},
        {6, "c", server.Url("/c")},       {7, "d", server.Url("/d?wait=50")},
    };
    double wallSeconds = 0;
    EXPECT_EQ(PlayFetching("2 quit\n", fetches, wallSeconds), 16);
    EXPECT_EQ(log,
              (std::vector<std::string>{"boot 1 boot", "first 2 first", "a 4 a", "b 4 b", "c 7 c", "d 8 d"}));
}

TEST_F(ScriptedRunTransferTest, AServerThatNeverAnswersDelaysTheRunOnceAndTheRequestEndsOnItsOwn) {
    SilentPort silent;
    // Two transfers hang from frame 1: one times out after 1 s of frame time (frame 9), the other is in
    // flight until the run ends. Those sent later are still waited for, also in the frame the first one
    // times out.
    std::vector<Fetch> fetches = {
        {1, "timed", silent.Url(), 1.0},
        {1, "hung", silent.Url()},
        {4, "a", server.Url("/a")},
        {8, "b", server.Url("/b")},
    };
    double wallSeconds = 0;
    EXPECT_EQ(PlayFetching("2 quit\n", fetches, wallSeconds), 16);
    EXPECT_EQ(log, (std::vector<std::string>{"a 5 a", "timed 9 Request timeout", "b 9 b"}));
    ASSERT_TRUE(fetches[1].request);
    EXPECT_EQ(fetches[1].request->Error(), "Request aborted");  // by the host's shutdown
    // Frame 2 waited its 2 s for them; had any later frame waited again, the run would take 30 s.
    EXPECT_GE(wallSeconds, 1.9);
    EXPECT_LT(wallSeconds, 12.0);
}

TEST_F(ScriptedRunTransferTest, ARunWithoutTransfersDoesNotWait) {
    std::vector<Fetch> none;
    double wallSeconds = 0;
    // Waiting 2 s in every frame would take 32 s here.
    EXPECT_EQ(PlayFetching("2 quit\n", none, wallSeconds), 16);
    EXPECT_TRUE(log.empty());
    EXPECT_LT(wallSeconds, 10.0);
}

}  // namespace
}  // namespace Engine
