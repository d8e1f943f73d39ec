#include "tools/assetgen/AssetGenerator.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tools/assetgen/SoundArt.h"
#include "tools/assetgen/SpriteArt.h"
#include "tools/assetgen/WavEncoder.h"

namespace AssetGen {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes with libpng itself rather than our encoder's inverse, so a malformed file fails here.
Picture Decode(const std::vector<std::uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return {};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

class AssetGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files = new std::vector<GeneratedFile>(AssetGenerator::Build());
        for (const GeneratedFile& f : *files) byPath[f.path] = &f.bytes;
    }
    static void TearDownTestSuite() {
        byPath.clear();
        delete files;
        files = nullptr;
    }
    static const std::vector<std::uint8_t>& File(const std::string& path) {
        static const std::vector<std::uint8_t> none;
        auto it = byPath.find(path);
        return it == byPath.end() ? none : *it->second;
    }
    static std::string Text(const std::string& path) {
        const auto& bytes = File(path);
        return {bytes.begin(), bytes.end()};
    }

    static std::vector<GeneratedFile>* files;
    static std::map<std::string, const std::vector<std::uint8_t>*> byPath;
};
std::vector<GeneratedFile>* AssetGeneratorTest::files = nullptr;
std::map<std::string, const std::vector<std::uint8_t>*> AssetGeneratorTest::byPath;

class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps builds running side by side (other build folders, sanitizer runs) out of
        // each other's folders.
        _path = std::filesystem::temp_directory_path() /
                ("assetgen_" + std::string(info->name()) + "_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// How many different pictures the list holds, compared for equality only: GCC 12 at -O3 misreads the
// inlined ordering of byte vectors that a std::set would need as an over-long memcmp
// (-Wstringop-overread).
size_t DistinctCount(const std::vector<std::vector<std::uint8_t>>& pictures) {
    size_t distinct = 0;
    for (auto picture = pictures.begin(); picture != pictures.end(); ++picture)
        distinct += std::find(pictures.begin(), picture, *picture) == picture;
    return distinct;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AssetGeneratorTest, TwoRunsWriteByteIdenticalFolders) {
    TempDir first, second;
    const char* argv1[] = {"assetgen", first.Path().c_str()};
    const char* argv2[] = {"assetgen", second.Path().c_str()};
    std::ostringstream out, err;
    ASSERT_EQ(AssetGenerator::Main(2, argv1, out, err), 0) << err.str();
    ASSERT_EQ(AssetGenerator::Main(2, argv2, out, err), 0) << err.str();

    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.Path())) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), first.Path());
        const auto twin = second.Path() / relative;
        ASSERT_TRUE(std::filesystem::exists(twin)) << relative;
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(twin)) << relative;
        // What was written is what Build() made, and nothing half-written is left beside it.
        EXPECT_EQ(ReadAll(entry.path()), File(relative.generic_string())) << relative;
        ++compared;
    }
    EXPECT_EQ(compared, files->size());
}

TEST_F(AssetGeneratorTest, RewritingUnchangedAssetsKeepsTheirTimeStamps) {
    TempDir dir;
    AssetGenerator::Write(dir.Path(), *files);
    const auto card = dir.Path() / "ui" / "card.png";
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(card, stamp);
    AssetGenerator::Write(dir.Path(), *files);
    EXPECT_EQ(std::filesystem::last_write_time(card), stamp);

    // A damaged file is replaced.
    std::ofstream(card, std::ios::binary | std::ios::trunc) << "not a png";
    AssetGenerator::Write(dir.Path(), *files);
    EXPECT_EQ(ReadAll(card), File("ui/card.png"));
}

TEST_F(AssetGeneratorTest, PathsAreUniqueAndStayInsideTheOutputFolder) {
    std::set<std::string> seen;
    for (const GeneratedFile& file : *files) {
        EXPECT_TRUE(seen.insert(file.path).second) << "written twice: " << file.path;
        const std::filesystem::path path(file.path);
        EXPECT_TRUE(path.is_relative()) << file.path;
        for (const auto& part : path) EXPECT_NE(part, "..") << file.path;
        EXPECT_FALSE(file.bytes.empty()) << file.path;
    }
}

TEST_F(AssetGeneratorTest, AFolderInTheWayOfAFileFailsAndLeavesNoPartialFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "ui" / "card.png" / "inside");
    EXPECT_ANY_THROW(AssetGenerator::Write(dir.Path(), *files));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ui" / "card.png.partial"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "ui" / "card.png" / "inside"));
}

TEST_F(AssetGeneratorTest, CardIsTransparentInTheCornerAndOpaqueWhiteInTheMiddle) {
    const Picture card = Decode(File("ui/card.png"));
    ASSERT_GT(card.width, 0);
    for (auto [x, y] :
         {std::pair{0, 0}, {card.width - 1, 0}, {0, card.height - 1}, {card.width - 1, card.height - 1}}) {
        EXPECT_EQ(card.At(x, y)[3], 0) << x << "," << y;
    }
    const std::uint8_t* centre = card.At(card.width / 2, card.height / 2);
    EXPECT_EQ((std::vector<int>{centre[0], centre[1], centre[2], centre[3]}),
              (std::vector<int>{255, 255, 255, 255}));
    // The straight edges are solid right up to the border: the corner radius is 22 units at 3 px each.
    EXPECT_EQ(card.At(0, card.height / 2)[3], 255);
    EXPECT_EQ(card.At(card.width / 2, 0)[3], 255);
    // Anti-aliased: the rounded corner has partly covered pixels.
    bool partial = false;
    for (int i = 0; i < card.width / 2; ++i) partial |= card.At(i, i)[3] > 0 && card.At(i, i)[3] < 255;
    EXPECT_TRUE(partial);
    EXPECT_EQ(Text("ui/card.sprite.json"), "{\"border\":[68,68,68,68],\"pixelsPerUnit\":300}\n");
}

TEST_F(AssetGeneratorTest, PillIsFiftyTwoUnitsHighWithADarkerBottomEdge) {
    const Picture pill = Decode(File("ui/pill.png"));
    ASSERT_EQ(pill.height, 52 * 3);
    const int x = pill.width / 2;
    const std::uint8_t* top = pill.At(x, 2);
    const std::uint8_t* bottom = pill.At(x, pill.height - 3);
    EXPECT_EQ(top[3], 255);
    EXPECT_EQ(bottom[3], 255);
    EXPECT_EQ(top[0], 255);
    EXPECT_LT(bottom[0], 220);
    EXPECT_EQ(bottom[0], bottom[1]) << "the edge is grey so it takes the button's tint";
}

TEST_F(AssetGeneratorTest, EverySpriteHasASidecarWithBordersInsideIt) {
    for (const SpriteAsset& sprite : SpriteArt::All()) {
        SCOPED_TRACE(sprite.name);
        const Picture picture = Decode(File(sprite.name + ".png"));
        ASSERT_GT(picture.width, 0) << "missing or undecodable";
        const auto& [left, bottom, right, top] = sprite.border;
        EXPECT_LE(left + right, picture.width);
        EXPECT_LE(bottom + top, picture.height);
        EXPECT_EQ(Text(sprite.name + ".sprite.json"),
                  AssetGenerator::SpriteSidecar(left, bottom, right, top));
        if (left + right > 0) {
            // The middle column that a slice stretches must look the same all along a row.
            for (int y = 0; y < picture.height; ++y) {
                EXPECT_EQ(std::memcmp(picture.At(left, y), picture.At(picture.width - right - 1, y), 4), 0)
                    << "row " << y;
            }
        }
    }
}

TEST_F(AssetGeneratorTest, ScreenSpritesCarryTheirOwnColoursAtTheirSlices) {
    // How the face is shaded away from where its colour is read: a darker lip at the bottom (tiles),
    // lighter towards the top (objective cards, bottom areas, type badges), or one colour (bars, icons).
    enum class Shading { Flat, Lipped, LighterTop };
    struct Expected {
        std::string name;
        int width, height;
        std::array<int, 4> border;  // left, bottom, right, top
        std::uint32_t colour;       // 0xRRGGBB, opaque, at `at`
        Shading shading;
        std::array<int, 2> at{-1, -1};  // the pixel read; the picture's centre when negative
    };
    const std::array<int, 4> tile{42, 54, 42, 42}, card{68, 68, 68, 68}, bar{18, 0, 18, 0}, none{};
    const std::array<int, 4> panel{38, 38, 38, 38}, bottom{68, 0, 68, 68}, label{36, 0, 36, 0};
    const Expected table[] = {
        // The plain tile stays white over a grey lip, for the UI to tint; the cells share its shape.
        {"ui/tile", 120, 120, tile, 0xFFFFFF, Shading::Lipped},
        {"ui/cell_default", 120, 120, tile, 0xFFFFFF, Shading::Lipped},
        {"ui/cell_selected", 120, 120, tile, 0xFFC83D, Shading::Lipped},
        {"ui/cell_correct", 120, 120, tile, 0x1F9D61, Shading::Lipped},
        {"ui/cell_wrong", 120, 120, tile, 0xFF4F64, Shading::Lipped},
        {"ui/cell_solution", 120, 120, tile, 0x7B4DFF, Shading::Lipped},
        {"ui/objective_classic", 144, 144, card, 0x3D8BFF, Shading::LighterTop},
        {"ui/objective_rationalist", 144, 144, card, 0x1F9D61, Shading::LighterTop},
        {"ui/objective_idealist", 144, 144, card, 0xFF4F64, Shading::LighterTop},
        // Near white with a trace of the card's colour.
        {"ui/bar_classic", 44, 36, bar, 0xE2EEFF, Shading::Flat},
        {"ui/bar_rationalist", 44, 36, bar, 0xDDF0E7, Shading::Flat},
        {"ui/bar_idealist", 44, 36, bar, 0xFFE5E8, Shading::Flat},
        {"ui/cross", 96, 96, none, 0xFFFFFF, Shading::Flat},
        // The lobby's type badges: the face's own colour below the pictogram, and the pictogram white
        // (a tile's face, a tally stroke, the star's middle).
        {"ui/type_classic", 288, 288, none, 0x3D8BFF, Shading::LighterTop, {144, 255}},
        {"ui/type_rationalist", 288, 288, none, 0x1F9D61, Shading::LighterTop, {144, 255}},
        {"ui/type_idealist", 288, 288, none, 0xFF4F64, Shading::LighterTop, {144, 255}},
        {"ui/type_classic", 288, 288, none, 0xFFFFFF, Shading::Flat, {72, 108}},
        {"ui/type_rationalist", 288, 288, none, 0xFFFFFF, Shading::Flat, {94, 99}},
        {"ui/type_idealist", 288, 288, none, 0xFFFFFF, Shading::Flat, {144, 145}},
        // White icons for the screen to tint: the stopwatch's hub, the loop's crossing, a head.
        {"ui/timer_90", 144, 144, none, 0xFFFFFF, Shading::Flat, {72, 81}},
        {"ui/timer_150", 144, 144, none, 0xFFFFFF, Shading::Flat, {72, 81}},
        {"ui/timer_inf", 144, 144, none, 0xFFFFFF, Shading::Flat},
        {"ui/people", 72, 72, none, 0xFFFFFF, Shading::Flat, {28, 25}},
        // The menu's and settings' icons: the gear's ring, the cup's bowl, the speaker's box, a note's
        // head, the phone's side and the question mark's dot.
        {"ui/gear", 96, 96, none, 0xFFFFFF, Shading::Flat, {48, 70}},
        {"ui/trophy", 96, 96, none, 0xFFFFFF, Shading::Flat, {60, 27}},
        {"ui/speaker", 96, 96, none, 0xFFFFFF, Shading::Flat, {21, 48}},
        {"ui/note", 96, 96, none, 0xFFFFFF, Shading::Flat, {28, 72}},
        {"ui/vibration", 96, 96, none, 0xFFFFFF, Shading::Flat, {32, 48}},
        {"ui/question", 96, 96, none, 0xFFFFFF, Shading::Flat, {48, 79}},
        // The results rows slice like the panel.
        {"ui/row_self", 84, 84, panel, 0x7B4DFF, Shading::Flat},
        {"ui/row_other", 84, 84, panel, 0xFFFFFF, Shading::Flat},
        {"ui/row_friend", 84, 84, panel, 0xDDF5E8, Shading::Flat},
        // Level faces in their lower half, the cups' bowls, the medal's disc under its star.
        {"ui/level_2", 84, 84, none, 0xA99FD4, Shading::Flat, {42, 60}},
        {"ui/level_3", 84, 84, none, 0xF5B62A, Shading::Flat, {42, 60}},
        {"ui/cup_gold", 96, 96, none, 0xFFC83D, Shading::Flat, {60, 27}},
        {"ui/cup_silver", 96, 96, none, 0xC9CFDA, Shading::Flat, {60, 27}},
        {"ui/cup_bronze", 96, 96, none, 0xD08A4E, Shading::Flat, {60, 27}},
        {"ui/cup_pro", 96, 96, none, 0x7B4DFF, Shading::Flat, {48, 82}},
        // Bottom areas: no bottom border, the plain colour at the bottom edge under the sheen.
        {"ui/bottom_classic", 144, 76, bottom, 0x3D8BFF, Shading::LighterTop, {72, 73}},
        {"ui/bottom_rationalist", 144, 76, bottom, 0x1F9D61, Shading::LighterTop, {72, 73}},
        {"ui/bottom_idealist", 144, 76, bottom, 0xFF4F64, Shading::LighterTop, {72, 73}},
        {"ui/row_label_classic", 80, 72, label, 0x3D8BFF, Shading::Flat},
        {"ui/row_label_rationalist", 80, 72, label, 0x1F9D61, Shading::Flat},
        {"ui/row_label_idealist", 80, 72, label, 0xFF4F64, Shading::Flat},
        // The leaderboards' own rows in the type's colour, and the period bar with its selected third
        // violet and the other thirds white.
        {"ui/row_self_classic", 84, 84, panel, 0x3D8BFF, Shading::Flat},
        {"ui/row_self_rationalist", 84, 84, panel, 0x1F9D61, Shading::Flat},
        {"ui/row_self_idealist", 84, 84, panel, 0xFF4F64, Shading::Flat},
        {"ui/navbar_0", 1053, 120, none, 0x7B4DFF, Shading::Flat, {175, 60}},
        {"ui/navbar_0", 1053, 120, none, 0xFFFFFF, Shading::Flat, {526, 60}},
        {"ui/navbar_0", 1053, 120, none, 0xFFFFFF, Shading::Flat, {877, 60}},
        {"ui/navbar_1", 1053, 120, none, 0xFFFFFF, Shading::Flat, {175, 60}},
        {"ui/navbar_1", 1053, 120, none, 0x7B4DFF, Shading::Flat, {526, 60}},
        {"ui/navbar_1", 1053, 120, none, 0xFFFFFF, Shading::Flat, {877, 60}},
        {"ui/navbar_2", 1053, 120, none, 0xFFFFFF, Shading::Flat, {175, 60}},
        {"ui/navbar_2", 1053, 120, none, 0xFFFFFF, Shading::Flat, {526, 60}},
        {"ui/navbar_2", 1053, 120, none, 0x7B4DFF, Shading::Flat, {877, 60}},
        // The profile: each avatar's face below its mark, the locked badge's face below the padlock and
        // the padlock's body beside the keyhole, the filled heart's middle, the outline's stroke at the
        // right lobe, each arrow's tip.
        {"avatars/1", 288, 288, none, 0xE8505B, Shading::Flat, {144, 240}},
        {"avatars/2", 288, 288, none, 0xF28C28, Shading::Flat, {144, 240}},
        {"avatars/3", 288, 288, none, 0xF2C12E, Shading::Flat, {144, 240}},
        {"avatars/4", 288, 288, none, 0x8CC63F, Shading::Flat, {144, 240}},
        {"avatars/5", 288, 288, none, 0x2BB673, Shading::Flat, {144, 240}},
        {"avatars/6", 288, 288, none, 0x1FB5AD, Shading::Flat, {144, 240}},
        {"avatars/7", 288, 288, none, 0x2D9CDB, Shading::Flat, {144, 240}},
        {"avatars/8", 288, 288, none, 0x3D6FE0, Shading::Flat, {144, 240}},
        {"avatars/9", 288, 288, none, 0x6C5CE7, Shading::Flat, {144, 240}},
        {"avatars/10", 288, 288, none, 0xA55EEA, Shading::Flat, {144, 240}},
        {"avatars/11", 288, 288, none, 0xE056A0, Shading::Flat, {144, 240}},
        {"avatars/12", 288, 288, none, 0x8D6E63, Shading::Flat, {144, 240}},
        {"ui/badge_locked", 192, 192, none, 0x9A94B0, Shading::Flat, {96, 176}},
        {"ui/badge_locked", 192, 192, none, 0xFFFFFF, Shading::Flat, {80, 120}},
        {"ui/heart_filled", 96, 96, none, 0xFFFFFF, Shading::Flat, {48, 50}},
        {"ui/heart_outline", 96, 96, none, 0xFFFFFF, Shading::Flat, {77, 36}},
        {"ui/arrow_left", 96, 96, none, 0xFFFFFF, Shading::Flat, {32, 48}},
        {"ui/arrow_right", 96, 96, none, 0xFFFFFF, Shading::Flat, {63, 48}},
    };
    auto rgb = [](const std::uint8_t* p) { return std::array<int, 3>{p[0], p[1], p[2]}; };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const Picture picture = Decode(File(e.name + ".png"));
        ASSERT_EQ(picture.width, e.width) << "missing or undecodable";
        ASSERT_EQ(picture.height, e.height);
        EXPECT_EQ(Text(e.name + ".sprite.json"),
                  AssetGenerator::SpriteSidecar(e.border[0], e.border[1], e.border[2], e.border[3]));
        const int x = picture.width / 2;
        const std::uint8_t* seen =
            e.at[0] < 0 ? picture.At(x, picture.height / 2) : picture.At(e.at[0], e.at[1]);
        const std::array<int, 3> face{static_cast<int>(e.colour >> 16 & 0xFF),
                                      static_cast<int>(e.colour >> 8 & 0xFF),
                                      static_cast<int>(e.colour & 0xFF)};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], face[i], 1) << "channel " << i;
        EXPECT_EQ(seen[3], 255);
        if (e.shading == Shading::Flat) continue;
        // Beside the face, inside the outline: the bottom lip, or the top of the sheen.
        const std::uint8_t* edge = picture.At(x, e.shading == Shading::Lipped ? picture.height - 3 : 2);
        ASSERT_EQ(edge[3], 255);
        const int faceSum = face[0] + face[1] + face[2], edgeSum = edge[0] + edge[1] + edge[2];
        if (e.shading == Shading::Lipped) {
            EXPECT_LT(edgeSum, faceSum * 9 / 10);
        } else {
            EXPECT_GT(edgeSum, faceSum + 20);
        }
        // A shade of the face's own colour, not grey: its channels keep their order.
        const std::array<int, 3> shade = rgb(edge);
        for (int i = 0; i < 3; ++i) {
            for (int j = i + 1; j < 3; ++j) {
                EXPECT_EQ(face[i] < face[j], shade[i] < shade[j]) << "channels " << i << ", " << j;
                EXPECT_EQ(face[i] > face[j], shade[i] > shade[j]) << "channels " << i << ", " << j;
            }
        }
    }
}

TEST_F(AssetGeneratorTest, MenuIconsKeepTheirOpeningsClearAndDifferFromEachOther) {
    // Where each icon must be see-through: the gear's hole, beside the speaker's cone, the phone's
    // screen, between the note heads, inside the question mark's hook; and a corner of each.
    const std::vector<std::pair<std::string, std::array<int, 2>>> clear{
        {"ui/gear", {48, 48}}, {"ui/speaker", {60, 20}},  {"ui/vibration", {48, 45}},
        {"ui/note", {50, 85}}, {"ui/question", {48, 35}}, {"ui/trophy", {12, 84}},
    };
    std::vector<std::vector<std::uint8_t>> distinct;
    for (const auto& [name, at] : clear) {
        SCOPED_TRACE(name);
        const Picture picture = Decode(File(name + ".png"));
        ASSERT_EQ(picture.width, 96) << "missing or undecodable";
        EXPECT_EQ(picture.At(at[0], at[1])[3], 0) << at[0] << "," << at[1];
        EXPECT_EQ(picture.At(0, 0)[3], 0);
        distinct.push_back(picture.rgba);
    }
    EXPECT_EQ(DistinctCount(distinct), clear.size());
}

TEST_F(AssetGeneratorTest, TimerIconsShowTheirDurationByTheAngleOfTheirHands) {
    // Points on the dial 8 units from the stopwatch's centre, by degrees clockwise from twelve: solid
    // where a hand lies, at most the translucent sweep elsewhere. The loop crosses itself at the middle
    // of its canvas and has no hand at twelve.
    struct Probe {
        float degrees;
        bool hand;
    };
    struct Expected {
        std::string name;
        std::vector<Probe> probes;
    };
    const Expected table[] = {
        {"ui/timer_90", {{0, true}, {90, true}, {150, false}, {240, false}}},
        {"ui/timer_150", {{0, true}, {90, false}, {150, true}, {240, false}}},
        {"ui/timer_inf", {{0, false}}},
    };
    constexpr float kPi = 3.14159265f, kUnit = SpriteArt::kPixelsPerUnitScale;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const Picture picture = Decode(File(e.name + ".png"));
        ASSERT_EQ(picture.width, 48 * 3) << "missing or undecodable";
        for (const Probe& probe : e.probes) {
            SCOPED_TRACE(probe.degrees);
            const float angle = probe.degrees * kPi / 180;
            const int x = static_cast<int>(kUnit * (24 + 8 * std::sin(angle)));
            const int y = static_cast<int>(kUnit * (27 - 8 * std::cos(angle)));
            const int alpha = picture.At(x, y)[3];
            if (probe.hand) {
                EXPECT_EQ(alpha, 255);
            } else {
                EXPECT_LT(alpha, 128);
            }
        }
    }
    EXPECT_EQ(Decode(File("ui/timer_inf.png")).At(72, 72)[3], 255);
}

TEST_F(AssetGeneratorTest, AvatarsOneToTwelveAreDiscsOfTheirOwnColourWithAWhiteMark) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int id = 1; id <= SpriteArt::kAvatarCount; ++id) {
        const std::string name = "avatars/" + std::to_string(id);
        SCOPED_TRACE(name);
        const Picture avatar = Decode(File(name + ".png"));
        ASSERT_EQ(avatar.width, 288) << "missing or undecodable";
        ASSERT_EQ(avatar.height, 288);
        EXPECT_EQ(Text(name + ".sprite.json"), AssetGenerator::SpriteSidecar(0, 0, 0, 0));
        // A disc: clear in the corners, solid at the edges' middles.
        EXPECT_EQ(avatar.At(0, 0)[3], 0);
        EXPECT_EQ(avatar.At(287, 287)[3], 0);
        EXPECT_EQ(avatar.At(144, 8)[3], 255);
        EXPECT_EQ(avatar.At(8, 144)[3], 255);
        // The mark is white and of a good size, and lies inside the face.
        int white = 0;
        for (int y = 0; y < avatar.height; ++y) {
            for (int x = 0; x < avatar.width; ++x) {
                const std::uint8_t* p = avatar.At(x, y);
                if (p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255) {
                    ++white;
                    EXPECT_LT(std::hypot(x - 144, y - 144), 100) << x << "," << y;
                }
            }
        }
        EXPECT_GT(white, 2500);
        pictures.push_back(avatar.rgba);
        for (int other = id + 1; other <= SpriteArt::kAvatarCount; ++other) {
            const Rgba a = SpriteArt::AvatarColor(id), b = SpriteArt::AvatarColor(other);
            EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.15f) << other;
        }
    }
    EXPECT_EQ(DistinctCount(pictures), static_cast<size_t>(SpriteArt::kAvatarCount));
    EXPECT_TRUE(File("avatars/0.png").empty());
    EXPECT_TRUE(File("avatars/13.png").empty());
}

TEST_F(AssetGeneratorTest, ProfileIconsPairUp) {
    const Picture filled = Decode(File("ui/heart_filled.png")),
                  outline = Decode(File("ui/heart_outline.png"));
    const Picture left = Decode(File("ui/arrow_left.png")), right = Decode(File("ui/arrow_right.png"));
    for (const Picture* icon : {&filled, &outline, &left, &right}) ASSERT_EQ(icon->width, 96);
    // The outline is the filled heart's edge: clear in the middle, never outside the filled shape, and
    // following it all round (its widest row is as wide as the filled one's).
    EXPECT_EQ(filled.At(48, 48)[3], 255);
    EXPECT_EQ(outline.At(48, 48)[3], 0);
    int filledWidest = 0, outlineWidest = 0;
    for (int y = 0; y < 96; ++y) {
        int filledRow = 0;
        for (int x = 0; x < 96; ++x) {
            EXPECT_LE(outline.At(x, y)[3], filled.At(x, y)[3] + 1) << x << "," << y;
            filledRow += filled.At(x, y)[3] > 127;
        }
        filledWidest = std::max(filledWidest, filledRow);
        int first = -1, last = -1;
        for (int x = 0; x < 96; ++x) {
            if (outline.At(x, y)[3] > 127) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first >= 0) outlineWidest = std::max(outlineWidest, last - first + 1);
    }
    EXPECT_NEAR(outlineWidest, filledWidest, 1);
    // Deeper inside than the 2.6-unit stroke (every pixel within 10 px solid in the filled heart), the
    // outline is clear: no seam where the lobes meet the point.
    auto deepInside = [&](int x, int y) {
        for (int dy = -10; dy <= 10; ++dy) {
            for (int dx = -10; dx <= 10; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= 96 || py >= 96 || filled.At(px, py)[3] < 255) return false;
            }
        }
        return true;
    };
    int deep = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            if (!deepInside(x, y)) continue;
            ++deep;
            EXPECT_EQ(outline.At(x, y)[3], 0) << x << "," << y;
        }
    }
    EXPECT_GT(deep, 150);
    // Left and right arrows are mirror images, and the left one points left: its tip is left of the
    // middle, where the right one is clear.
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            EXPECT_NEAR(left.At(x, y)[3], right.At(95 - x, y)[3], 1) << x << "," << y;
        }
    }
    EXPECT_EQ(left.At(32, 48)[3], 255);
    EXPECT_EQ(right.At(32, 48)[3], 0);
}

TEST_F(AssetGeneratorTest, BackgroundRunsFromTheTopVioletToTheBottomViolet) {
    const Picture background = Decode(File("ui/background.png"));
    ASSERT_GT(background.height, 1);
    auto rgb = [](const std::uint8_t* p) { return std::vector<int>{p[0], p[1], p[2], p[3]}; };
    EXPECT_EQ(rgb(background.At(0, 0)), (std::vector<int>{0x3B, 0x1F, 0x7A, 255}));
    EXPECT_EQ(rgb(background.At(0, background.height - 1)), (std::vector<int>{0x1E, 0x0F, 0x45, 255}));
}

TEST_F(AssetGeneratorTest, EveryBadgeFromZeroToSeventyThreeAndTheDefaultExist) {
    for (int i = 0; i <= 73; ++i) {
        const std::string name = "AchievementIcons/achievement_" + std::to_string(i);
        const Picture badge = Decode(File(name + ".png"));
        EXPECT_EQ(badge.width, 192) << name;
        EXPECT_EQ(badge.height, 192) << name;
        EXPECT_FALSE(File(name + ".sprite.json").empty()) << name;
    }
    EXPECT_TRUE(File("AchievementIcons/achievement_74.png").empty());
    EXPECT_EQ(Decode(File("AchievementIcons/achievement_default.png")).width, 192);
}

TEST_F(AssetGeneratorTest, BadgesDifferFromEachOther) {
    // Colours far enough apart to tell badges of one screen apart, and the pictures differ too (the
    // number is drawn).
    for (int a = 0; a < SpriteArt::kBadgeCount; ++a) {
        for (int b = a + 1; b < SpriteArt::kBadgeCount; ++b) {
            const Rgba ca = SpriteArt::BadgeColor(a), cb = SpriteArt::BadgeColor(b);
            const float distance = std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b);
            EXPECT_GT(distance, 0.04f) << a << " and " << b;
        }
    }
    EXPECT_NE(File("AchievementIcons/achievement_12.png"), File("AchievementIcons/achievement_21.png"));
}

TEST_F(AssetGeneratorTest, FlagsGlowAndLogosAreWrittenAtTheirSizesAndAreNotBlank) {
    struct Expected {
        std::string name;
        int width, height;
    };
    std::vector<Expected> table;
    for (const char* flag : {"en_0", "en_1", "de_0", "fr_0", "es_0", "it_0", "pt-br_0", "pt_0", "nl_0",
                             "pl_0", "sv_0", "nb_0", "da_0", "uk_0", "bg_0"}) {
        table.push_back({std::string("flags/") + flag, 192, 128});
    }
    table.push_back({"flags/glow", 248, 184});
    for (const char* code :
         {"en", "de", "fr", "es", "it", "pt-br", "pt", "nl", "pl", "sv", "nb", "da", "uk", "bg"}) {
        table.push_back({std::string("logos/") + code, 928, 136});
    }
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const Picture picture = Decode(File(e.name + ".png"));
        ASSERT_EQ(picture.width, e.width) << "missing or undecodable";
        ASSERT_EQ(picture.height, e.height);
        EXPECT_EQ(Text(e.name + ".sprite.json"), AssetGenerator::SpriteSidecar(0, 0, 0, 0));
        // A good share of the picture is solid, and it is not one flat colour.
        size_t solid = 0;
        std::set<std::vector<int>> colours;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.At(x, y);
                solid += p[3] == 255;
                if (p[3] == 255) colours.insert({p[0], p[1], p[2]});
            }
        }
        EXPECT_GT(solid, static_cast<size_t>(picture.width * picture.height) / 4);
        if (e.name != "flags/glow") {
            EXPECT_GT(colours.size(), 2u);
        }
    }
    EXPECT_TRUE(File("flags/en_2.png").empty());
    EXPECT_TRUE(File("flags/de_1.png").empty());
}

TEST_F(AssetGeneratorTest, SoundsAreValidMonoSixteenBitWavOfTheRightLength) {
    struct Expected {
        const char* path;
        double seconds;
    };
    const Expected table[] = {{"sounds/music.wav", SoundArt::kMusicSeconds},
                              {"sounds/click.wav", 0.06},
                              {"sounds/slide.wav", 0.42},
                              {"sounds/word_3.wav", 0.35},
                              {"sounds/word_10.wav", 0.35},
                              {"sounds/last_ten_seconds.wav", 0.08}};
    auto u32 = [](const std::vector<std::uint8_t>& b, size_t at) {
        return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                          static_cast<std::uint32_t>(b[at + 3]) << 24);
    };
    auto u16 = [](const std::vector<std::uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.path);
        const auto& wav = File(e.path);
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(u32(wav, 4), wav.size() - 8);
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(u32(wav, 16), 16u);
        EXPECT_EQ(u16(wav, 20), 1);  // PCM
        EXPECT_EQ(u16(wav, 22), 1);  // mono
        EXPECT_EQ(u32(wav, 24), 44100u);
        EXPECT_EQ(u32(wav, 28), 44100u * 2);
        EXPECT_EQ(u16(wav, 32), 2);
        EXPECT_EQ(u16(wav, 34), 16);
        EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
        const auto samples = static_cast<std::uint32_t>(std::lround(e.seconds * 44100));
        EXPECT_EQ(u32(wav, 40), samples * 2);
        EXPECT_EQ(wav.size(), 44u + samples * 2);
    }
}

TEST_F(AssetGeneratorTest, EveryNamedClipIsThere) {
    for (const char* name : {"slide", "click", "achievement", "results", "shutter", "wrong_word",
                             "already_found", "last_ten_seconds", "word_3", "word_4", "word_5", "word_6",
                             "word_7", "word_8", "word_9", "word_10", "music"}) {
        EXPECT_GT(File(std::string("sounds/") + name + ".wav").size(), 44u) << name;
    }
}

TEST(AssetGeneratorMainTest, BadCommandLinesAndUnwritableFoldersFailWithAMessage) {
    std::ostringstream out, err;
    const char* none[] = {"assetgen"};
    EXPECT_EQ(AssetGenerator::Main(1, none, out, err), 2);
    EXPECT_NE(err.str().find("usage: assetgen OUTPUT_DIR"), std::string::npos);
    const char* two[] = {"assetgen", "a", "b"};
    EXPECT_EQ(AssetGenerator::Main(3, two, out, err), 2);
    const char* empty[] = {"assetgen", ""};
    EXPECT_EQ(AssetGenerator::Main(2, empty, out, err), 2);

    // A regular file where the output folder should be.
    TempDir dir;
    const auto blocker = dir.Path() / "blocker_file";
    std::ofstream(blocker) << "x";
    const std::string inside = (blocker / "out").string();
    const char* blocked[] = {"assetgen", inside.c_str()};
    std::ostringstream err2;
    EXPECT_EQ(AssetGenerator::Main(2, blocked, out, err2), 1);
    EXPECT_NE(err2.str().find("assetgen: "), std::string::npos);
}

}  // namespace
}  // namespace AssetGen
