/*
 * Checks the config reader from outside, through Parse and Load alone. One test compares a config
 * using every kind of knob with a record built by hand, and a table pairs faulty texts with the
 * error expected for them. The others probe the depth and size limits from both code paths and the
 * file handling of Load. ErrorOf is shared by the refusal tests and turns a FormatException into
 * its message, so a case is a plain text comparison.
 */
#include "app/AdSdkConfigReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/TestFolder.h"
#include "runtime/Exception.h"

namespace App {
namespace {

// Accepted text gives a marker that matches no expected error, so a case that should be refused
// fails with a readable message. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        AdSdkConfigReader::Parse(text, "cfg.json");
    } catch (const System::FormatException& error) {
        return error.Message();
    }
    return "(accepted)";
}

TEST(AdSdkConfigReaderTest, ReadsEveryKnob) {
    const AdSdkConfig config = AdSdkConfigReader::Parse(R"({
        "mediation": {
            "seed": 7, "init_latency_s": 0.5,
            "banner": {"fill_rate": 0.5, "latency_s": 1, "ecpm": 0.25, "network": "Net", "creative": "c",
                       "waterfall": "W", "test": "T", "seed": 4294967295},
            "interstitial": {"ecpm": [8, 9.5], "auto_close_s": 3},
            "rewarded": {"auto_close_s": 0, "reward_s": null}
        },
        "bidding": {"init_latency_s": null, "latency_s": 0.1, "price": 3.25, "fail_next": 2}
    })",
                                                        "cfg.json");
    // Filled field by field and compared with the defaulted operator==, so a knob that should have
    // stayed unset but was filled also fails the test.
    AdSdkConfig expected;
    expected.mediation.seed = 7u;
    expected.mediation.initLatency = AdDelay{false, 0.5};
    AdFormatKnobs& banner = expected.mediation.banner;
    banner.fillRate = 0.5;
    banner.latencySeconds = 1.0;
    banner.ecpm = {0.25};
    banner.network = "Net";
    banner.creative = "c";
    banner.waterfall = "W";
    banner.test = "T";
    // The largest value a seed may have; the table below refuses the next one, 4294967296.
    banner.seed = 4294967295u;
    expected.mediation.interstitial.ecpm = {8.0, 9.5};
    expected.mediation.interstitial.autoCloseSeconds = 3.0;
    // A zero delay is a set knob and must not come out as an unset one.
    expected.mediation.rewarded.autoCloseSeconds = 0.0;
    expected.mediation.rewarded.reward = AdDelay{true, 0.0};
    expected.bidding.initLatency = AdDelay{true, 0.0};
    expected.bidding.latencySeconds = 0.1;
    expected.bidding.price = 3.25;
    expected.bidding.failNext = 2;
    EXPECT_EQ(config, expected);
    EXPECT_EQ(AdSdkConfigReader::Parse("{}", "cfg.json"), AdSdkConfig()) << "every knob is optional";
    // A leading byte order mark is accepted, and an empty "bidding" object equals leaving it out.
    EXPECT_EQ(AdSdkConfigReader::Parse("\xEF\xBB\xBF{\"bidding\": {}}", "cfg.json"), AdSdkConfig());
}

TEST(AdSdkConfigReaderTest, RefusalsNameTheSourceLineAndColumn) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "cfg.json:1:1: malformed JSON"},
        {"{\n  \"mediation\": {,}\n}", "cfg.json:2:17: malformed JSON"},
        {"{\"bidding\": {\"price\": 1}} x", "cfg.json:1:27: malformed JSON"},
        {"[]", "cfg.json:1:1: the config must be a JSON object"},
        {"\"text\"", "cfg.json:1:1: the config must be a JSON object"},
        {"{\"ads\": {}}", "cfg.json:1:2: unknown member 'ads'"},
        {"{\"mediation\": []}", "cfg.json:1:15: 'mediation' must be an object"},
        {"{\"mediation\": {\"banner\": {\"fill_rate\": 1.01}}}",
         "cfg.json:1:40: 'mediation.banner.fill_rate' must be a number from 0 to 1"},
        {"{\"mediation\": {\"banner\": {\"fill_rate\": -0.1}}}",
         "'mediation.banner.fill_rate' must be a number from 0 to 1"},
        {"{\"mediation\": {\"banner\": {\"fill_rate\": \"1\"}}}",
         "'mediation.banner.fill_rate' must be a number"},
        {"{\"mediation\": {\"banner\": {\"latency_s\": -1}}}",
         "'mediation.banner.latency_s' must not be negative"},
        {"{\"mediation\": {\"banner\": {\"latency_s\": 600.5}}}",
         "'mediation.banner.latency_s' must be at most 600"},
        {"{\"mediation\": {\"banner\": {\"latency_s\": 1e999}}}", "cfg.json:1:40: a number is out of range"},
        {"{\"mediation\": {\"banner\": {\"latency_s\": null}}}",
         "'mediation.banner.latency_s' must be a number"},
        {"{\"mediation\": {\"interstitial\": {\"ecpm\": -8}}}",
         "'mediation.interstitial.ecpm' must not be negative"},
        {"{\"mediation\": {\"interstitial\": {\"ecpm\": [1, -2]}}}",
         "'mediation.interstitial.ecpm[1]' must not be negative"},
        {"{\"mediation\": {\"interstitial\": {\"ecpm\": [1e400]}}}",
         "cfg.json:1:42: a number is out of range"},
        {"{\"mediation\": {\"interstitial\": {\"ecpm\": []}}}",
         "'mediation.interstitial.ecpm' must not be empty"},
        {"{\"mediation\": {\"rewarded\": {\"network\": 5}}}", "'mediation.rewarded.network' must be a text"},
        {"{\"mediation\": {\"banner\": {\"auto_close_s\": 1}}}",
         "unknown member 'mediation.banner.auto_close_s'"},
        {"{\"mediation\": {\"interstitial\": {\"reward_s\": 1}}}",
         "unknown member 'mediation.interstitial.reward_s'"},
        {"{\"mediation\": {\"rewarded\": {\"reward_s\": 601}}}",
         "'mediation.rewarded.reward_s' must be at most 600"},
        {"{\"mediation\": {\"init_latency_s\": true}}",
         "'mediation.init_latency_s' must be a number of seconds or null"},
        {"{\"mediation\": {\"seed\": -1}}", "'mediation.seed' must be a whole number from 0 to 4294967295"},
        {"{\"mediation\": {\"seed\": 4294967296}}", "'mediation.seed' must be a whole number"},
        {"{\"mediation\": {\"seed\": 1.5}}", "'mediation.seed' must be a whole number"},
        {"{\"bidding\": {\"price\": -2}}", "'bidding.price' must not be negative"},
        {"{\"bidding\": {\"fail_next\": -1}}",
         "'bidding.fail_next' must be a whole number from 0 to 1000000"},
        {"{\"bidding\": {\"latency_s\": 700}}", "'bidding.latency_s' must be at most 600 seconds"},
        {"{\"bidding\": {}, \"bidding\": {}}", "cfg.json:1:17: member 'bidding' appears twice"},
        {"{\"mediation\":\n\t{\"h\xC3\xA9\": 1}}", "cfg.json:2:3: unknown member 'mediation.h\xC3\xA9'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ErrorOf(c.text);
        // A substring is enough because "malformed JSON" is followed by the parser's own wording,
        // which the table leaves out.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.error.rfind("cfg.json:", 0) != 0) {
            EXPECT_EQ(error.rfind("cfg.json:1:", 0), 0u) << error;
        }
    }
}

TEST(AdSdkConfigReaderTest, RefusesDeepNestingAndOversizedText) {
    std::string deep;
    for (int i = 0; i < 64; ++i) deep += "[";
    // The object and 63 arrays make exactly 64 levels. The complaint about 'a' comes from the
    // second pass, which proves that the tree was built without a depth error.
    EXPECT_NE(ErrorOf("{\"a\":" + deep.substr(1) + std::string(63, ']') + "}").find("unknown member 'a'"),
              std::string::npos)
        << "64 levels are read";
    // One array more makes 65 levels. The 64 brackets start at offset 5, so the last is at offset
    // 68, which is column 69.
    const std::string tooDeep = "{\"a\":" + deep + std::string(64, ']') + "}";
    EXPECT_NE(ErrorOf(tooDeep).find("cfg.json:1:69: nesting deeper than 64"), std::string::npos)
        << ErrorOf(tooDeep);
    // Deep enough to exhaust a recursive reader's stack: refused at the limit, never parsed further.
    EXPECT_NE(ErrorOf(std::string(200000, '[')).find("nesting deeper than 64"), std::string::npos);

    std::string big = "{\"mediation\": {\"banner\": {\"network\": \"";
    // The name alone fills the limit, so the JSON around it takes the text over. It is well
    // formed, which leaves size as the only reason to refuse it.
    big += std::string(AdSdkConfigReader::kMaxBytes, 'n');
    big += "\"}}}";
    EXPECT_NE(ErrorOf(big).find("larger than 1 MiB"), std::string::npos);
}

TEST(AdSdkConfigReaderTest, LoadNamesThePathAndRefusesWhatItCannotRead) {
    const std::filesystem::path folder = Engine::Testing::FreshTestFolder("ad_sdk_config");
    const std::filesystem::path file = folder / "ad_sdks.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(file) << "{\"bidding\": {\"price\": 1.5}}";
    EXPECT_EQ(AdSdkConfigReader::Load(file).bidding.price, 1.5);
    std::ofstream(file, std::ios::trunc) << "{\n\"bidding\": 3}";
    try {
        AdSdkConfigReader::Load(file);
        ADD_FAILURE() << "accepted";
    } catch (const System::FormatException& error) {
        EXPECT_EQ(error.Message(), file.string() + ":2:12: 'bidding' must be an object");
    }
    {
        // The inner scope closes the stream, so the whole text is on disk before Load reads it.
        std::ofstream huge(file, std::ios::trunc);
        huge << "{\"a\":\"" << std::string(AdSdkConfigReader::kMaxBytes, 'x') << "\"}";
    }
    // Too large is a matter of content and not of access, so FormatException is expected and not
    // IOException.
    EXPECT_THROW(AdSdkConfigReader::Load(file), System::FormatException);
    EXPECT_THROW(AdSdkConfigReader::Load(folder / "missing.json"), System::IOException);
    // A directory exists but must fail like an absent file.
    EXPECT_THROW(AdSdkConfigReader::Load(folder), System::IOException);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace App
