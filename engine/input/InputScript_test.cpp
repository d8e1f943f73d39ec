/*
 * Checks how script text becomes timed actions, which exact message a bad script gives, and where
 * the size limits fall. Most cases parse in-memory text under the name "run.txt" and compare
 * either the resulting action list or the string from ErrorOf, where an empty string means the
 * text was accepted. The messages are compared word for word, so rewording a parser error means
 * changing the tables here too. The file-based cases at the end write real scripts to a temporary
 * folder to cover reading, path names in errors and I/O failures.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// Turns the outcome of a parse into a string that can be compared. Just FormatException is caught,
// so an exception of an unrelated type escapes and fails the calling test instead of passing for a
// parse error.
std::string ErrorOf(std::string_view text) {
    try {
        InputScript::Parse(text, "run.txt");
    } catch (const System::FormatException& error) {
        return error.Message();
    }
    return "";
}

// One script covers every verb, with a CRLF ending, tabs, trailing comments and a last line
// without a newline. Its first three lines yield no action, so 19 lines give 16 actions and a[i]
// comes from line i + 4.
TEST(InputScriptTest, LinesBecomeTimedActions) {
    const InputScript script = InputScript::Parse(
        "# the menu\n"
        "\n"
        "   \t\n"
        "0.5 down 10,20\r\n"
        "+0.25 move 11.5,-3\n"
        "1 up   # lift\n"
        "1 tap @Canvas/Play\n"
        "2 drag 0.5 0,0 @\"Board/Cell 1\" 30,40\n"
        "2.5 down 1,1 right\n"
        "+0 up\n"
        "3 key Keypad Enter\n"
        "3 keydown \"Left Shift\"\n"
        "3 keyup left shift\n"
        "4 text \"say \\\"hi\\\" # not a comment\\n\"\n"
        "4 wheel -2.5\n"
        "4 background\n"
        "4 foreground\n"
        "5 shot menu_1-a\n"
        "6 quit",
        "run.txt");
    ASSERT_EQ(script.FileName(), "run.txt");
    const auto& a = script.Actions();
    ASSERT_EQ(a.size(), 16u);

    EXPECT_EQ(a[0].verb, ScriptVerb::Down);
    // Comment and blank lines still count here, so messages match what an editor shows.
    EXPECT_EQ(a[0].line, 4);
    EXPECT_EQ(a[0].time, 0.5);
    EXPECT_EQ(a[0].points.at(0).image, (Vector2{10, 20}));
    EXPECT_EQ(a[0].button, PointerButton::Left);

    EXPECT_EQ(a[1].verb, ScriptVerb::Move);
    // 0.5 from the line before plus the relative 0.25.
    EXPECT_EQ(a[1].time, 0.75);
    EXPECT_EQ(a[1].points.at(0).image, (Vector2{11.5f, -3}));
    EXPECT_EQ(a[2].verb, ScriptVerb::Up);

    EXPECT_EQ(a[3].verb, ScriptVerb::Tap);
    EXPECT_EQ(a[3].points.at(0).path, "Canvas/Play");

    EXPECT_EQ(a[4].verb, ScriptVerb::Drag);
    EXPECT_EQ(a[4].duration, 0.5);
    ASSERT_EQ(a[4].points.size(), 3u);
    // Plain coordinates and object paths may be mixed within one drag, and the quoted path keeps
    // its space.
    EXPECT_FALSE(a[4].points[0].IsPath());
    EXPECT_EQ(a[4].points[1].path, "Board/Cell 1");
    EXPECT_EQ(a[4].points[2].image, (Vector2{30, 40}));

    EXPECT_EQ(a[5].button, PointerButton::Right);
    EXPECT_EQ(a[6].time, 2.5);

    EXPECT_EQ(a[7].verb, ScriptVerb::Key);
    // A key name may hold a space without quotes. The two Left Shift lines below show that quotes
    // are optional and case is ignored.
    EXPECT_EQ(a[7].key, KeyCode::KeypadEnter);
    EXPECT_EQ(a[8].key, KeyCode::LeftShift);
    EXPECT_EQ(a[9].verb, ScriptVerb::KeyUp);
    EXPECT_EQ(a[9].key, KeyCode::LeftShift);

    // Inside quotes a # is plain text and the escapes are decoded, so the string ends in a real
    // newline.
    EXPECT_EQ(a[10].text, "say \"hi\" # not a comment\n");
    EXPECT_EQ(a[11].wheel, -2.5f);
    EXPECT_EQ(a[12].verb, ScriptVerb::Background);
    EXPECT_EQ(a[13].verb, ScriptVerb::Foreground);
    EXPECT_EQ(a[14].verb, ScriptVerb::Shot);
    EXPECT_EQ(a[14].text, "menu_1-a");
    EXPECT_EQ(a[15].verb, ScriptVerb::Quit);
    EXPECT_EQ(a[15].time, 6.0);
}

TEST(InputScriptTest, RelativeTimesCountFromThePreviousLine) {
    // The commented-out +5 must not move the clock: 1, then 1 + 0.5 = 1.5, then the absolute 3,
    // then 3 + 0. These sums are exact in binary, so the doubles can be compared with ==.
    const InputScript script =
        InputScript::Parse("+1 wheel 1\n# +5 wheel 1\n+.5 wheel 1\n3 wheel 1\n+0 wheel 1\n", "s");
    std::vector<double> times;
    for (const ScriptAction& action : script.Actions()) times.push_back(action.time);
    EXPECT_EQ(times, (std::vector<double>{1.0, 1.5, 3.0, 3.0}));
}

TEST(InputScriptTest, ALeadingByteOrderMarkIsSkipped) {
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // and would swallow the 1.
    EXPECT_EQ(InputScript::Parse("\xEF\xBB\xBF"
                                 "1 quit\n",
                                 "s")
                  .Actions()
                  .size(),
              1u);
    // The mark is skipped at the very start of the text; on a later line it is part of the time
    // word and makes it invalid.
    EXPECT_EQ(ErrorOf("1 wheel 1\n\xEF\xBB\xBF"
                      "2 quit"),
              "run.txt:2: bad time '\xEF\xBB\xBF"
              "2' (seconds, or +seconds after the previous line)");
}

TEST(InputScriptTest, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each row holds one faulty script and its full message. Several rows need state carried from
    // earlier lines: the last time, the pointer, the held keys and a running drag, which from 1 s
    // for 2 s keeps the pointer busy until 3 s. Verbs and buttons are case-sensitive but key names
    // are not, so `keydown a` clashes with `keydown A` and is reported as A. In the last row \xC3
    // opens a two-byte character that the bracket cannot complete.
    const Case cases[] = {
        {"1 jump", "run.txt:1: unknown verb 'jump'"},
        {"1 TAP 1,1", "run.txt:1: unknown verb 'TAP'"},
        {"tap 1,1", "run.txt:1: bad time 'tap' (seconds, or +seconds after the previous line)"},
        {"1", "run.txt:1: expected TIME VERB ARGS"},
        {"-1 quit", "run.txt:1: bad time '-1' (seconds, or +seconds after the previous line)"},
        {"1e3 quit", "run.txt:1: bad time '1e3' (seconds, or +seconds after the previous line)"},
        {"inf quit", "run.txt:1: bad time 'inf' (seconds, or +seconds after the previous line)"},
        {"+-1 quit", "run.txt:1: bad time '+-1' (seconds, or +seconds after the previous line)"},
        {"1.2.3 quit", "run.txt:1: bad time '1.2.3' (seconds, or +seconds after the previous line)"},
        {"90000 quit", "run.txt:1: time 90000 is beyond 86400 s"},
        {"2 wheel 1\n1 wheel 1", "run.txt:2: time 1 is before the previous line's 2"},
        {"1 down 1,1\n2 down 1,1", "run.txt:2: down while the pointer is down"},
        {"1 up", "run.txt:1: up while the pointer is up"},
        {"1 move 1,1", "run.txt:1: move while the pointer is up"},
        {"1 down 1,1\n1 tap 2,2", "run.txt:2: tap while the pointer is down"},
        {"1 down 1,1\n1 drag 1 2,2 3,3", "run.txt:2: drag while the pointer is down"},
        {"1 drag 2 0,0 9,9\n2 tap 1,1", "run.txt:2: the pointer is busy with the drag of line 1 until 3 s"},
        {"1 drag 0 0,0 9,9", "run.txt:1: bad drag duration '0' (seconds, more than 0)"},
        {"1 drag 1 0,0", "run.txt:1: drag takes DUR P P [P...]"},
        {"1 tap", "run.txt:1: tap takes one point P"},
        {"1 tap 1,1 2,2", "run.txt:1: tap takes one point P"},
        {"1 tap 1;1", "run.txt:1: bad point '1;1' (X,Y in image pixels or @PATH)"},
        {"1 tap 1,", "run.txt:1: bad point '1,' (X,Y in image pixels or @PATH)"},
        {"1 tap 1,2,3", "run.txt:1: bad point '1,2,3' (X,Y in image pixels or @PATH)"},
        {"1 tap 9999999,1", "run.txt:1: bad point '9999999,1' (X,Y in image pixels or @PATH)"},
        {"1 tap @", "run.txt:1: empty @PATH"},
        {"1 down 1,1 left right", "run.txt:1: down takes P [left|right|middle]"},
        {"1 down 1,1 Left", "run.txt:1: bad button 'Left' (left, right or middle)"},
        {"1 up now", "run.txt:1: up takes no arguments"},
        {"1 key Hyper", "run.txt:1: unknown key name 'Hyper'"},
        {"1 key", "run.txt:1: key takes a key NAME"},
        {"1 keydown A\n2 keydown a", "run.txt:2: keydown A while the key is down"},
        {"1 keydown A\n2 key A", "run.txt:2: key A while the key is down"},
        {"1 keyup Escape", "run.txt:1: keyup Escape while the key is up"},
        {"1 text hello", "run.txt:1: text takes one \"quoted\" string"},
        {"1 text \"open", "run.txt:1: unterminated quoted string"},
        {"1 text \"a\\qb\"", "run.txt:1: unknown escape '\\q' in a quoted string"},
        {"1 text \"a\"b", "run.txt:1: no space after a quoted string"},
        {"1 wheel up", "run.txt:1: bad wheel step 'up'"},
        {"1 quit\n\n1 up", "run.txt:3: up while the pointer is up"},
        {"1 text \"a\x01\"", "run.txt:1: control character in the line"},
        {"1 text \"\xC3(\"", "run.txt:1: line is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        // The script is streamed so a failing row can be told apart; EXPECT lets the remaining
        // rows run.
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
    }
}

TEST(InputScriptTest, ShotNamesNeverLeaveTheFolder) {
    // Exactly the longest length allowed; tooLong below is one more.
    const std::string longest(64, 'a');
    for (const std::string& name : {std::string("menu"), std::string("A-z_09"), std::string("-"), longest}) {
        EXPECT_TRUE(InputScript::IsValidShotName(name)) << name;
        // The same names go through a whole line as well, so the checker and the parser cannot
        // drift apart.
        EXPECT_EQ(ErrorOf("1 shot " + name), "") << name;
    }
    const std::string tooLong(65, 'a');
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string("a\\b"),
                                    std::string(".."), std::string("a.png"), std::string("/tmp/x"),
                                    std::string("C:x"), std::string("\xC3\xA9"), tooLong}) {
        EXPECT_FALSE(InputScript::IsValidShotName(name)) << name;
        // The start of the message is enough here, since what follows depends on the name.
        EXPECT_NE(ErrorOf("1 shot " + name).find("run.txt:1: bad shot name"), std::string::npos) << name;
    }
    // Kept out of the loop because a missing name gives a different message from a bad one.
    EXPECT_FALSE(InputScript::IsValidShotName(""));
    EXPECT_EQ(ErrorOf("1 shot"), "run.txt:1: shot takes a NAME");
    // Quotes are accepted around the name and removed, then the space inside fails the character
    // check.
    EXPECT_EQ(ErrorOf("1 shot \"a b\""), "run.txt:1: bad shot name 'a b' (1 to 64 of A-Z a-z 0-9 _ -)");
}

TEST(InputScriptTest, TextAndLinesAreBounded) {
    // The opening `1 text "` takes 8 characters and the closing quote 1, hence 4096 - 9 letters to
    // land exactly on the limit.
    const std::string line = "1 text \"" + std::string(4096 - 9, 'x') + "\"";
    ASSERT_EQ(line.size(), 4096u);
    EXPECT_EQ(ErrorOf(line), "");
    // A single trailing space goes over, so the length counts the raw line before any trimming.
    EXPECT_EQ(ErrorOf(line + " "), "run.txt:1: line is longer than 4096 characters");
    // Characters, not bytes: 4000 two-byte letters fit.
    std::string wide = "1 text \"";
    // 8 + 4000 + 1 = 4009 characters, but 8009 bytes, which a byte count would reject.
    for (int i = 0; i < 4000; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(ErrorOf(wide + "\""), "");

    std::string big;
    while (big.size() <= InputScript::kMaxBytes) big += "# padding padding padding padding padding\n";
    // The size concerns the whole text, so the message carries no line number.
    EXPECT_EQ(ErrorOf(big), "run.txt: script is larger than 1 MiB");
    // Exactly the limit is accepted. The cut may fall inside a line, but what is left of a comment
    // is still a comment.
    EXPECT_EQ(ErrorOf(big.substr(0, InputScript::kMaxBytes)), "");
}

TEST(InputScriptTest, BadMessagesShowAShortExcerpt) {
    // The unknown word is cut to 40 characters plus dots, so a huge token cannot flood the
    // message.
    const std::string message = ErrorOf("1 " + std::string(500, 'v'));
    EXPECT_EQ(message, "run.txt:1: unknown verb '" + std::string(40, 'v') + "...'");
}

// Gives each test an empty place for script files. The process id in the folder name keeps test
// processes running side by side apart, and the folder is deleted after each test.
class InputScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("input_script_" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = _folder / name;
        // Binary mode keeps line endings and sizes exactly as given. The temporary stream closes
        // at the end of the statement, so the file is complete before Load opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path _folder;
};

TEST_F(InputScriptFileTest, LoadReadsTheFileAndNamesItInErrors) {
    const auto good = Write("good.txt", "1 tap 5,5\n2 quit\n");
    EXPECT_EQ(InputScript::Load(good).Actions().size(), 2u);

    const auto bad = Write("bad.txt", "1 tap 5,5\n2 fly\n");
    try {
        InputScript::Load(bad);
        // Without this the test would pass if Load accepted the bad script.
        FAIL() << "no error";
    } catch (const System::FormatException& error) {
        EXPECT_EQ(error.Message(), bad.string() + ":2: unknown verb 'fly'");
    }

    // Nothing but blank lines, so the one extra byte is the sole reason to refuse it.
    const auto big = Write("big.txt", std::string(InputScript::kMaxBytes + 1, '\n'));
    EXPECT_THROW(InputScript::Load(big), System::FormatException);
    EXPECT_THROW(InputScript::Load(_folder / "missing.txt"), System::IOException);
    // A folder exists but cannot be read as a file, and must give the same exception type as a
    // missing one.
    EXPECT_THROW(InputScript::Load(_folder), System::IOException);
}

}  // namespace
}  // namespace Engine
