#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/audio/AudioClip.h"
#include "runtime/TypeBuilder.h"

namespace Engine {
namespace {

class ResourceRecord {
    RT_CLASS(ResourceRecord);

public:
    int count = 0;
    std::string label;
};

RT_DEFINE_TYPE(ResourceRecord, "Engine.Tests.ResourceRecord", "Engine.Tests") {
    RT_FIELD(count);
    RT_FIELD(label);
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("resources_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        ResourcePath::SetAssetsFolder(_folder);
    }
    void TearDown() override {
        Resources::UnloadAll();
        ResourcePath::SetAssetsFolder({});
        std::filesystem::remove_all(_folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(_folder / (name + ".json")) << text;
    }

    std::filesystem::path _folder;
    Console::Capture _console;
};

TEST_F(ResourcesTest, RecordsAreReadOnceAndKeptUntilUnloaded) {
    Write("Settings", R"({"count": 3, "label": "first", "unknown": true})");
    auto first = Resources::Load<ResourceRecord>("Settings");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count, 3);
    EXPECT_EQ(first->label, "first");
    Write("Settings", R"({"count": 4})");
    EXPECT_EQ(Resources::Load<ResourceRecord>("Settings"), first);
    Resources::Unload("Settings");
    EXPECT_EQ(Resources::Load<ResourceRecord>("Settings")->count, 4);
}

TEST_F(ResourcesTest, RefusedMissingAndBrokenNamesGiveNullAndAnError) {
    Write("Broken", R"({"count": "three"})");
    for (const char* name : {"../Settings", "/etc/passwd", "Missing", "Broken"}) {
        _console.Clear();
        EXPECT_FALSE(Resources::Load<ResourceRecord>(name)) << name;
        EXPECT_EQ(_console.ErrorLines().size(), 1u) << name;
    }
}

// Two asset roots in a temporary folder: "assets" first, then "generated".
class AssetRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _base = std::filesystem::temp_directory_path() / ("asset_roots_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_base / "assets");
        std::filesystem::create_directories(_base / "generated");
        ResourcePath::SetAssetRoots({_base / "assets", _base / "generated"});
    }
    void TearDown() override {
        Resources::UnloadAll();
        ResourcePath::SetAssetRoots({});
        std::filesystem::remove_all(_base);
    }
    void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::filesystem::path& path, const std::string& text) {
        WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    void WritePicture(const std::filesystem::path& path, int width, int height, Color32 color) {
        Texture2D texture(width, height);
        texture.SetPixels32(std::vector<Color32>(static_cast<std::size_t>(width * height), color));
        WriteFile(path, texture.EncodeToPNG());
    }
    // A mono 16-bit WAV of `frames` silent frames at 1000 Hz.
    static std::vector<std::uint8_t> Wav(std::uint32_t frames) {
        std::vector<std::uint8_t> bytes;
        const auto put = [&bytes](std::uint32_t value, int size) {
            for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        const auto tag = [&bytes](const char* text) {
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(text[i]));
        };
        tag("RIFF");
        put(36 + 2 * frames, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(1000, 4);
        put(2000, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(2 * frames, 4);
        bytes.resize(bytes.size() + 2 * frames, 0);
        return bytes;
    }

    std::filesystem::path _base;
    Console::Capture _console;
};

TEST_F(AssetRootsTest, SpritesTakeBorderAndDensityFromTheirSidecar) {
    WritePicture(_base / "assets/ui/card.png", 8, 4, {10, 20, 30, 255});
    WriteText(_base / "assets/ui/card.sprite.json", R"({"border": [1, 2, 3, 1], "pixelsPerUnit": 300})");
    // Borders wider than the picture are shrunk in proportion.
    WritePicture(_base / "assets/wide.png", 8, 4, {0, 0, 0, 255});
    WriteText(_base / "assets/wide.sprite.json", R"({"border": [10, 1, 6, 1]})");
    WritePicture(_base / "assets/plain.png", 2, 2, {0, 0, 0, 255});
    // A sidecar in another root belongs to another picture.
    WriteText(_base / "generated/plain.sprite.json", R"({"border": [1, 1, 1, 1], "pixelsPerUnit": 300})");

    auto card = Resources::LoadSprite("ui/card");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->Name(), "ui/card");
    EXPECT_EQ(card->Rect(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(card->Texture().GetPixel(7, 3), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(card->Border(), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(card->PixelsPerUnit(), 300.0f);
    EXPECT_EQ(Resources::LoadSprite("ui/card"), card);

    auto wide = Resources::LoadSprite("wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Border(), (Vector4{5, 1, 3, 1}));
    EXPECT_EQ(wide->PixelsPerUnit(), 100.0f);

    auto plain = Resources::LoadSprite("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->HasBorder());
    EXPECT_EQ(plain->PixelsPerUnit(), 100.0f);
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(AssetRootsTest, ABrokenSidecarKeepsTheSpriteWithDefaults) {
    struct Case {
        std::string sidecar;
        Vector4 border;
        float pixelsPerUnit;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"not json", {}, 100.0f, "it is not a JSON object"},
        {"[1, 2]", {}, 100.0f, "it is not a JSON object"},
        {R"({"border": [[[[[[[[[[1]]]]]]]]]]})", {}, 100.0f, "it nests too deeply"},
        {R"({"border": [1, 2, 3], "pixelsPerUnit": 50})",
         {},
         50.0f,
         "\"border\" is not four non-negative numbers [left, bottom, right, top]"},
        {R"({"border": [1, -2, 3, 4], "pixelsPerUnit": 0})",
         {},
         100.0f,
         "\"border\" is not four non-negative numbers [left, bottom, right, top]; \"pixelsPerUnit\" is not a "
         "positive number"},
        {R"({"border": [1, 1, 1, 1], "pixelsPerUnit": "many"})",
         {1, 1, 1, 1},
         100.0f,
         "\"pixelsPerUnit\" is not a positive number"},
        {std::string(20000, ' ') + "{}", {}, 100.0f, "it is larger than 16 KiB"},
    };
    WritePicture(_base / "assets/tile.png", 4, 4, {0, 0, 0, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sidecar.substr(0, 60));
        Resources::UnloadAll();
        _console.Clear();
        WriteText(_base / "assets/tile.sprite.json", c.sidecar);
        auto tile = Resources::LoadSprite("tile");
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->Border(), c.border);
        EXPECT_EQ(tile->PixelsPerUnit(), c.pixelsPerUnit);
        const std::string path = (_base / "assets/tile.sprite.json").string();
        EXPECT_EQ(_console.WarningLines(),
                  (std::vector<std::string>{"Sprite \"tile\": " + path +
                                            " ignored in part or whole: " + c.reason}));
    }
}

TEST_F(AssetRootsTest, MissingCorruptAndRefusedAssetsGiveNullAndOneWarningPerName) {
    WriteText(_base / "assets/broken.png", "not a picture");
    WriteText(_base / "assets/broken.wav", "RIFF....WAVEjunk");
    WritePicture(_base / "assets/picture.png", 2, 2, {0, 0, 0, 255});
    const std::string assets = (_base / "assets").string();
    struct Case {
        std::string name;
        bool sprite;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"missing", true, "Sprite \"missing\" not found: no missing.png in the asset roots"},
        {"broken", true, "Sprite \"broken\" not loaded: " + assets + "/broken.png: it is not a readable PNG"},
        {"../assets/picture", true, "Sprite \"../assets/picture\" refused: not a valid resource name"},
        {"", true, "Sprite \"\" refused: not a valid resource name"},
        {"missing", false, "Audio clip \"missing\" not found: no missing.wav in the asset roots"},
        {"broken", false,
         "Audio clip \"broken\" not loaded: " + assets + "/broken.wav: it has no format chunk"},
        // A picture is not a clip.
        {"picture", false, "Audio clip \"picture\" not found: no picture.wav in the asset roots"},
        {"/etc/passwd", false, "Audio clip \"/etc/passwd\" refused: not a valid resource name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _console.Clear();
        for (int call = 0; call < 3; ++call) {
            if (c.sprite) {
                EXPECT_FALSE(Resources::LoadSprite(c.name));
            } else {
                EXPECT_FALSE(Resources::LoadAudioClip(c.name));
            }
        }
        EXPECT_EQ(_console.WarningLines(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(_console.ErrorLines().empty());
    }
    // Unloading forgets the failure: a file that appeared since is found.
    WritePicture(_base / "assets/missing.png", 2, 2, {0, 0, 0, 255});
    EXPECT_FALSE(Resources::LoadSprite("missing"));
    Resources::Unload("missing");
    EXPECT_TRUE(Resources::LoadSprite("missing"));
}

TEST_F(AssetRootsTest, ClipsComeFromWavFilesAndTheFirstRootWins) {
    WriteFile(_base / "generated/sounds/click.wav", Wav(250));
    WriteFile(_base / "generated/sounds/slide.wav", Wav(100));
    WriteFile(_base / "assets/sounds/slide.wav", Wav(500));
    auto click = Resources::LoadAudioClip("sounds/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Name(), "sounds/click");
    EXPECT_EQ(click->Frequency(), 1000);
    EXPECT_FLOAT_EQ(click->Length(), 0.25f);
    EXPECT_EQ(Resources::LoadAudioClip("sounds/click"), click);
    auto slide = Resources::LoadAudioClip("sounds/slide");
    ASSERT_TRUE(slide);
    EXPECT_FLOAT_EQ(slide->Length(), 0.5f);
}

TEST_F(AssetRootsTest, ALinkOutOfARootIsNotFollowed) {
    WritePicture(_base / "outside.png", 2, 2, {0, 0, 0, 255});
    std::filesystem::create_symlink(_base / "outside.png", _base / "assets/escape.png");
    WritePicture(_base / "assets/inside.png", 2, 2, {0, 0, 0, 255});
    std::filesystem::create_symlink(_base / "assets/inside.png", _base / "assets/alias.png");
    EXPECT_FALSE(ResourcePath::FindFile("escape", "png"));
    EXPECT_FALSE(Resources::LoadSprite("escape"));
    EXPECT_EQ(ResourcePath::FindFile("alias", "png"), _base / "assets/alias.png");
    EXPECT_FALSE(ResourcePath::FindFile("inside", "../png"));
}

TEST(GeneratedAssetsTest, TheBuildsPlaceholderArtAndSoundsLoad) {
    Console::Capture console;
    const std::vector<std::filesystem::path> roots = ResourcePath::AssetRoots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], ResourcePath::AssetsFolder());
    EXPECT_EQ(roots[1], ResourcePath::GeneratedAssetsFolder());
    auto card = Resources::LoadSprite("ui/card");
    ASSERT_TRUE(card) << "looked in " << ResourcePath::GeneratedAssetsFolder();
    EXPECT_EQ(card->PixelsPerUnit(), 300.0f);
    EXPECT_EQ(card->Border(), (Vector4{68, 68, 68, 68}));
    EXPECT_TRUE(Resources::LoadSprite("AchievementIcons/achievement_0"));
    auto click = Resources::LoadAudioClip("sounds/click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->Frequency(), 44100);
    EXPECT_EQ(click->Channels(), 1);
    auto music = Resources::LoadAudioClip("sounds/music");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->Length(), 8.0f, 0.01f);
    EXPECT_TRUE(console.Entries().empty());
    Resources::UnloadAll();
}

TEST_F(AssetRootsTest, TextAssetsAreReadAsTheyAreFromTheFirstRootHoldingThem) {
    WriteText(_base / "generated/Shared.txt", "second");
    WriteText(_base / "assets/Shared.txt", "first\r\n\xE2\x88\xAB  ");
    WriteText(_base / "generated/Late.txt", "");
    EXPECT_EQ(Resources::LoadText("Shared"), std::optional<std::string>("first\r\n\xE2\x88\xAB  "));
    EXPECT_EQ(Resources::LoadText("Late"), std::optional<std::string>(""));
    for (const char* absent : {"Missing", "../assets/Shared", "", "Shared.txt"}) {
        EXPECT_EQ(Resources::LoadText(absent), std::nullopt) << absent;
    }
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(AssetRootsTest, TextAssetsOfAnotherExtensionAreFoundInSubfolders) {
    WriteText(_base / "assets/levels/en.json", "[{\"gameID\":\"1\"}]");
    WriteText(_base / "assets/levels/de.txt", "plain");
    EXPECT_EQ(Resources::LoadText("levels/en", "json"), std::optional<std::string>("[{\"gameID\":\"1\"}]"));
    EXPECT_EQ(Resources::LoadText("levels/de"), std::optional<std::string>("plain"));
    EXPECT_EQ(Resources::LoadText("levels/en"), std::nullopt) << "the default extension is txt";
    EXPECT_EQ(Resources::LoadText("levels/de", "json"), std::nullopt);
    for (const char* extension : {"", "../json", "json/..", "/json"}) {
        EXPECT_EQ(Resources::LoadText("levels/en", extension), std::nullopt) << extension;
    }
}

}  // namespace
}  // namespace Engine
