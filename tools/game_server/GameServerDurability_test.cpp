// Acknowledged writes survive the stand-in's process being killed at once after their answers.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/game_server/GameServer.h"
#include "tools/game_server/GameService.h"
#include "tools/game_server/GameStore.h"

namespace StandIn {
namespace {

constexpr double kMonday = 1798416000;  // 2026-12-28 00:00 UTC, a cycle start
// Serves as the gameid of the submits and as the key the store is asked for later. Rounds last 120
// seconds, so 1798416000 / 120 gives 14986800.
const std::int64_t kCycle = GameService::CycleAt(kMonday);

// Kills the child on every way out of the test, so a failed check leaves no server behind.
struct ChildGuard {
    // The check for a positive pid matters: kill(-1) after a failed fork would signal every
    // process the user may signal, and the 0 held by the child's copy would signal its whole
    // group.
    pid_t pid = -1;
    ~ChildGuard() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST(GameServerDurabilityTest, AcknowledgedWritesSurviveSigkill) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("game_server_durability_" + std::to_string(::getpid()));
    // A process id can come round again, so leftovers of an earlier run under the same name are
    // cleared before the database is created.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string database = (folder / "store.sqlite").string();

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ChildGuard child;
    // SQLite connections and server threads must not cross a fork: the child opens and starts its own.
    child.pid = ::fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0) {
        ::close(pipeEnds[0]);
        // Stays -1 when anything below throws, which tells the parent that the start failed.
        int port = -1;
        try {
            GameServerOptions options;
            options.port = 0;
            options.database = database;
            options.levelsFolder = "tools/game_server/testdata/levels";
            // Never destroyed: the child only ever ends by the parent's SIGKILL.
            auto* server = new GameServer(options);
            // 100 seconds into the round, inside the window in which submits are accepted.
            server->SetClock([] { return kMonday + 100; });
            server->Start();
            port = server->Port();
        } catch (...) {
        }
        // _exit rather than exit, so the child runs none of the exit handlers it inherited from
        // the test process.
        if (::write(pipeEnds[1], &port, sizeof port) != sizeof port || port <= 0) ::_exit(3);
        for (;;) ::pause();  // until the parent kills it
    }
    ::close(pipeEnds[1]);
    int port = -1;
    // Blocks until the child is listening. The parent's own write end must be closed first, or a
    // child that died early would leave this read waiting instead of giving end of file.
    ASSERT_EQ(::read(pipeEnds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(pipeEnds[0]);
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    const int kPlayers = 20;
    for (int i = 0; i < kPlayers; ++i) {
        std::string id = "player-" + std::to_string(i);
        // The values follow from i, so a row stored under the wrong player shows. Player 4 sends
        // xp 4, classicscore 5, longestwordtime 1004 and gamemode 4 % 3 + 1 = 2.
        std::string target = "/en/submit.php?gameid=" + std::to_string(kCycle) + "&xp=" + std::to_string(i) +
                             "&classicscore=" + std::to_string(i + 1) +
                             "&totalwords=1&longestword=PLANT&longestwordtime=" + std::to_string(1000 + i) +
                             "&levelcheck=1&gamemode=" + std::to_string(i % 3 + 1) + "&cds=&tid=&udid=" + id +
                             "&nudid=" + id;
        auto answer = client.Get(target.c_str());
        ASSERT_TRUE(answer) << i;
        ASSERT_EQ(answer->status, 200) << answer->body;
    }
    auto avatar = client.Get("/en/setAvatar.php?avatar=7&udid=player-0&nudid=player-0");
    ASSERT_TRUE(avatar);
    ASSERT_EQ(avatar->status, 200);
    auto newcomer = client.Get("/en/info.php?&udid=newcomer&nudid=newcomer");
    ASSERT_TRUE(newcomer);
    ASSERT_EQ(newcomer->status, 200);

    // SIGKILL cannot be caught, so no destructor or closing step in the child can still save a
    // write that was answered too early.
    ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    // The child is reaped and its number may be given to another process, so the guard must no
    // longer kill it.
    child.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    GameStore store(database);
    for (int i = 0; i < kPlayers; ++i) {
        SCOPED_TRACE(i);
        auto player = store.FindBySecret("en", "player-" + std::to_string(i));
        ASSERT_TRUE(player);
        auto row = store.Submission(player->id, static_cast<int>(kCycle));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->classicScore, i + 1);
        EXPECT_EQ(row->longestWordTime, 1000 + i);
        EXPECT_EQ(player->xp, i);
    }
    EXPECT_EQ(store.FindBySecret("en", "player-0")->avatar, 7);
    EXPECT_TRUE(store.FindBySecret("en", "newcomer"));
    // Twenty, not twenty-one: the newcomer became a player by asking for the round but submitted
    // nothing.
    EXPECT_EQ(store.SubmissionCount("en", static_cast<int>(kCycle)), kPlayers);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace StandIn
