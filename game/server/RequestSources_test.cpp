/*
 * Checks RequestSources against real preferences and a real catalogue, with no override set. The
 * fixture writes both into a temporary folder, points the engine there and resets static state
 * that earlier tests may have left. One test follows the stored language through a probe request
 * into its URL; the other compares code and online flag language by language. TearDown must let go
 * of the folder before deleting it.
 */
#include "game/server/RequestSources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "game/language/LanguageInfoBank.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/server/DataRequest.h"
#include "runtime/TypeBuilder.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/data/Localization.h"

namespace {

namespace fs = std::filesystem;
using Language = Zorv::Ostrel::GameData::Language;

// The smallest concrete request: it adds just an operation, so the target language and the URL
// checked below come from DataRequest.
class SourcesProbeRequest : public DataRequest {
    RT_CLASS(SourcesProbeRequest);

public:
    std::string Operation() override { return "info.php?"; }
};

}  // namespace

RT_DEFINE_TYPE(SourcesProbeRequest, "SourcesProbeRequest", "GameTests") { type.Base<DataRequest>(); }

namespace {

// The stream is a temporary, closed at the end of its statement, so the file is complete when this
// returns. Parent folders come first because ofstream creates none.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The game's own sources: the player's preferences in a temporary folder and a catalogue of English
// ("en") and German ("de"), with German's online rounds switched off by remote configuration.
class RequestSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an aborted run left.
        _folder = fs::temp_directory_path() / ("request_sources_test_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        // Keys and values pair up by position: "German" leads to LanguageInfo/German, the
        // German.json written below.
        WriteText(_folder / "assets" / "LanguageInfoBank.json", R"({"_languageDataDict": {
            "m_keys": ["English", "German", "French"],
            "m_values": ["LanguageInfo/English", "LanguageInfo/German", "LanguageInfo/French"]}})");
        WriteText(_folder / "assets" / "LanguageInfo" / "English.json", R"({"_code": "en"})");
        WriteText(_folder / "assets" / "LanguageInfo" / "German.json", R"({"_code": "de"})");
        WriteText(_folder / "assets" / "LanguageInfo" / "French.json", R"({"_code": "fr"})");
        fs::create_directories(_folder / "prefs");
        Engine::PlayerPrefs::Open((_folder / "prefs").string());
        Engine::ResourcePath::SetAssetsFolder(_folder / "assets");
        Engine::Resources::UnloadAll();
        Zorv::Ostrel::Core::Log::SetLogRate(Zorv::Ostrel::Core::LogLevel::Error);
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        // German is left out of this list, which is what turns its flag to false while its code
        // stays "de".
        Zorv::Ostrel::Admin::RemoteConfigPanel::ModifiedParametersDict().Set(
            std::string(LanguageInfoBank::ONLINE_LANGUAGES_KEY), "[\"English\", \"French\"]");
        LanguageInfoBank::ResetForTests();
        _savedEndPoint = DataRequest::EndPoint;
        DataRequest::EndPoint = "https://game.example/{0}";
        RequestSources::ResetForTests();
    }
    void TearDown() override {
        DataRequest::EndPoint = _savedEndPoint;
        LanguageInfoBank::ResetForTests();
        Zorv::Ostrel::Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    fs::path _folder;
    std::string _savedEndPoint;
    Engine::Console::Capture _console;
};

TEST_F(RequestSourcesTest, TheStoredGameLanguageDecidesTargetCodeAndId) {
    PlayerPrefsManager::SetLanguage(Language::German);
    // The texts' language does not choose the server.
    Localization::SetLanguage(Language::French);
    // Built after SetLanguage, because construction alone is expected to set the target.
    auto request = std::make_shared<SourcesProbeRequest>();
    EXPECT_EQ(request->targetLanguage, Language::German);
    const std::string id = PlayerPrefsManager::GetUserId();
    EXPECT_EQ(id.size(), 36u);
    // With German stored, {0} becomes "de", the operation follows, and the same 36-character id
    // fills both udid and nudid.
    EXPECT_EQ(request->Url({}), "https://game.example/de/info.php?&udid=" + id + "&nudid=" + id);
    EXPECT_EQ(RequestSources::CurrentLanguage(), Language::German);

    PlayerPrefsManager::SetLanguage(Language::English);
    EXPECT_NE(RequestSources::UserId(), id);  // one id per language
    // TearDown leaves the localization language alone, so the test puts English back itself.
    Localization::SetLanguage(Language::English);
}

TEST_F(RequestSourcesTest, CatalogueGivesCodesAndTheOnlineSet) {
    const struct {
        Language language;
        std::optional<std::string> code;
        bool online;
    } cases[] = {
        {Language::English, "en", true},
        {Language::German, "de", false},
        {Language::French, "fr", true},
        {Language::Korean, std::nullopt, false},  // no entry: never throws
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestSources::LanguageCode(c.language), c.code) << static_cast<int>(c.language);
        EXPECT_EQ(RequestSources::LanguageOnline(c.language), c.online) << static_cast<int>(c.language);
    }
}

}  // namespace
