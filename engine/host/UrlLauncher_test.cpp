/*
 * Runs the launcher against a small shell script that records its arguments, so no browser opens
 * and the link can be compared exactly.
 */
#include "engine/host/UrlLauncher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Console.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes how many arguments it got and the first one.
class UrlLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        _folder = fs::temp_directory_path() / ("url_launcher_" + std::to_string(::getpid()));
        fs::create_directories(_folder);
        _opener = _folder / "opener";
        // The temporary stream closes at the end of this statement; a script still open for
        // writing could be refused when it is run.
        std::ofstream(_opener) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \""
                               << (_folder / "out").string() << "\"\n";
        fs::permissions(_opener, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(_folder); }

    std::string Written() const {
        std::ifstream in(_folder / "out");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path _folder;
    fs::path _opener;
};

TEST_F(UrlLauncherTest, TheLinkIsOneArgumentThatNoShellReads) {
    // The link holds characters a shell would act on. Unchanged text, a count of 1 and no "pwned"
    // file together show that none did.
    const std::string url = "https://example.org/a?b=c&d=$(touch pwned);e=`id`|f";
    EXPECT_EQ(UrlLauncher::OpenAndWait(url, _opener.c_str()), 0);
    EXPECT_EQ(Written(), "1\n" + url);
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(UrlLauncherTest, AMissingOpenerIsOneWarning) {
    Console::Capture console;
    EXPECT_FALSE(UrlLauncher::Open("https://example.org", "no-such-opener-anywhere"));
    EXPECT_EQ(UrlLauncher::OpenAndWait("https://example.org", "no-such-opener-anywhere"), std::nullopt);
    // One warning from each of the two calls above.
    ASSERT_EQ(console.WarningLines().size(), 2u);
    EXPECT_NE(console.WarningLines()[0].find("no-such-opener-anywhere"), std::string::npos);
}

}  // namespace
}  // namespace Engine
