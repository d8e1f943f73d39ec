/*
 * Checks the avatar table, the sprite lookup with its fallback, the repair of a stored id and the
 * rule of one controller at a time. Each fixture test gets its own folder with an empty preference
 * store and an asset root that holds only the pictures it writes, so a missing sprite is missing
 * by design. Controllers come from the template through Create, and Awake has done its work by the
 * time Create returns. The last test needs no fixture: it looks only at the runtime type data of
 * the dictionary.
 */
#include "game/profile/AvatarController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/results/StringSpriteDictionary.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;

// Writes a white PNG two pixels high, so a width of 3 needs 6 pixels. Missing parent folders are
// created first.
void WritePicture(const fs::path& path, int width) {
    Engine::Texture2D texture(width, 2);
    texture.SetPixels32(std::vector<Engine::Color32>(static_cast<std::size_t>(width) * 2,
                                                     Engine::Color32{255, 255, 255, 255}));
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A fresh preference store and an asset root of our own holding only the sprites a test writes.
class AvatarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        // The process id and the test name together keep parallel runs and neighbouring tests
        // apart; what an earlier run left under the same name is removed first.
        _folder =
            fs::temp_directory_path() / ("avatar_controller_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "prefs");
        Engine::PlayerPrefs::Open((_folder / "prefs").string());
        Engine::ResourcePath::SetAssetRoots({_folder / "assets"});
        // Unloading after the roots change keeps a sprite cached by an earlier test from answering
        // for a file this test does not have.
        Engine::Resources::UnloadAll();
    }
    void TearDown() override {
        Engine::World::Reset();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetRoots({});
        Engine::PlayerPrefs::Close();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    // For a duplicate, the returned reference already tests false, since Awake destroys the object
    // during this call.
    static Ref<AvatarController> Create() { return Engine::Instantiate(AvatarController::Template()); }

    fs::path _folder;
};

TEST_F(AvatarControllerTest, TemplateListsTwelveAvatarsInOrder) {
    Ref<AvatarController> controller = Create();
    ASSERT_TRUE(controller);
    EXPECT_EQ(AvatarController::Instance().Get(), controller.Get());
    const std::vector<std::string> expected{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    EXPECT_EQ(controller->GetAvailableAvatars(), expected);
    for (const std::string& id : expected)
        EXPECT_EQ(controller->Avatars().Get(id).name, "avatars/" + id) << id;
    // Found by name like every other template.
    const Engine::Template<AvatarController>* found =
        Engine::Resources::LoadTemplate<AvatarController>("AvatarController");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Name(), "AvatarController");
}

// Only "1", "2" and "12" have pictures here; the other entries exist but show nothing.
TEST_F(AvatarControllerTest, SpriteByIdFallsBackToTheFirstAvatar) {
    WritePicture(_folder / "assets" / "avatars" / "1.png", 2);
    WritePicture(_folder / "assets" / "avatars" / "2.png", 3);
    WritePicture(_folder / "assets" / "avatars" / "12.png", 4);
    Ref<AvatarController> controller = Create();
    const std::shared_ptr<Engine::Sprite> first = Engine::Resources::LoadSprite("avatars/1");
    ASSERT_TRUE(first);
    struct Case {
        std::string id;
        std::string shown;  // the sprite expected, "" for none
    };
    // Ids are matched as exact text: "01" and " 2" are neither parsed nor trimmed, and a sprite
    // name such as "avatars/2" is not an id, so they fall back to "1". "5" is in the table, so
    // there is no fallback, and without a picture it gives null.
    const Case cases[] = {
        {"1", "avatars/1"},    {"2", "avatars/2"},  {"12", "avatars/12"},
        {"0", "avatars/1"},    {"13", "avatars/1"}, {"", "avatars/1"},
        {"01", "avatars/1"},   {" 2", "avatars/1"}, {"avatars/2", "avatars/1"},
        {"../1", "avatars/1"}, {"5", ""},
    };
    Engine::Console::Capture console;  // the missing "avatars/5" warns once
    for (const Case& c : cases) {
        const std::shared_ptr<Engine::Sprite> sprite = controller->GetAvatarSprite(c.id);
        if (c.shown.empty()) {
            EXPECT_EQ(sprite, nullptr) << c.id;
        } else {
            // This compares pointers, so it relies on Resources returning the same object for a
            // repeated name. The null check below it keeps two failed loads from passing as equal.
            EXPECT_EQ(sprite, Engine::Resources::LoadSprite(c.shown)) << c.id;
            EXPECT_NE(sprite, nullptr) << c.id;
        }
    }
    EXPECT_EQ(controller->GetAvatarSprite("unknown"), first);
}

// Awake reads the stored id, so each case stores its value before it creates the controller. "13"
// names no entry and becomes "1", while "7" does and stays.
TEST_F(AvatarControllerTest, FirstInstanceRepairsAStoredIdThatNamesNoAvatar) {
    struct Case {
        std::string stored;
        std::string after;
    };
    const Case cases[] = {{"0", "1"}, {"13", "1"}, {"", "1"}, {"7", "7"}, {"12", "12"}};
    for (const Case& c : cases) {
        // Without the reset, the controller of the previous case would still be the instance, and
        // the new one would destroy itself before it looked at the stored id.
        Engine::World::Reset();
        PlayerPrefsManager::SetAvatarId(c.stored);
        Create();
        EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), c.after) << c.stored;
    }
    Engine::World::Reset();
    Engine::PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "0");  // the fresh store's default is no avatar
    Create();
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "1");
}

// The duplicate must leave the instance pointing at the first controller. Once the first is
// destroyed, OnDestroy empties the instance and a third controller can take its place.
TEST_F(AvatarControllerTest, SecondInstanceDestroysItsOwnObject) {
    Ref<AvatarController> first = Create();
    Ref<AvatarController> second = Create();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(AvatarController::Instance().Get(), first.Get());
    Engine::Object::DestroyImmediate(&first->GetGameObject());
    EXPECT_FALSE(AvatarController::Instance());
    Ref<AvatarController> third = Create();
    EXPECT_EQ(AvatarController::Instance().Get(), third.Get());
}

// The avatar map is stored under its own name, with the text-to-sprite map's members.
TEST(StrSpriteDict, RegisteredUnderItsOwnNameAsTheStringSpriteMap) {
    const System::TypeInfo& type = System::TypeOf<StrSpriteDict>();
    const System::TypeInfo& original = System::TypeOf<StringSpriteDictionary>();
    EXPECT_EQ(type.FullName(), "StrSpriteDict");
    EXPECT_EQ(original.FullName(), "StringSpriteDictionary");
    // The addresses are compared: a lookup by name must give the very same type record, not an
    // equal copy.
    EXPECT_EQ(System::TypeInfo::GetType("StrSpriteDict, Game"), &type);
    EXPECT_TRUE(type.IsSubclassOf(original));
    EXPECT_NE(type.GetField("m_keys"), nullptr);
    EXPECT_NE(type.GetField("m_values"), nullptr);
    EXPECT_NE(type.GetMethod("OnAfterDeserialize"), nullptr);
    const auto made = type.CreateInstance().As<StringSpriteDictionary>();
    ASSERT_NE(made, nullptr);
    // The object is held through the base type, so the cast is what shows that the derived type
    // was really created.
    EXPECT_NE(dynamic_cast<StrSpriteDict*>(made.get()), nullptr);
}

}  // namespace
