// The placeholder sprites: white shapes the UI tints (cards, pills, tiles, circles, icons), their soft
// shadows, the background gradient, the round screen's coloured cells, objective cards and bars, the
// lobby's and results' badges, icons and rows, the profile's avatars and icons, and the achievement
// badges, drawn at three pixels per canvas unit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/assetgen/Raster.h"

namespace AssetGen {

struct SpriteAsset {
    std::string name;  // resource name, e.g. "ui/card"
    Raster raster;
    std::array<int, 4> border{};  // nine-slice insets in pixels: left, bottom, right, top
};

class SpriteArt {
public:
    // Pixels per canvas unit; the sidecar's pixelsPerUnit is this times the canvas's 100.
    static constexpr int kPixelsPerUnitScale = 3;
    static constexpr int kPixelsPerUnit = 100 * kPixelsPerUnitScale;
    static constexpr int kBadgeCount = 74;

    // Every sprite, in a fixed order: the UI shapes, the avatars and profile icons, the badges 0 to 73,
    // the default badge, then the flags and their glow (FlagArt), the logos (LogoArt) and the penalty
    // pictures (PenaltyArt).
    static std::vector<SpriteAsset> All();

    static SpriteAsset Card();
    static SpriteAsset Panel();
    static SpriteAsset Pill();
    static SpriteAsset Capsule();
    static SpriteAsset Tile();
    static SpriteAsset Circle();
    static SpriteAsset Ring();
    static SpriteAsset Check();
    // "ui/cross": the close button's x, as large as the check.
    static SpriteAsset Cross();
    // "ui/cell_<state>" for default, selected, correct, wrong and solution: the tile's shape and
    // slices in the state's own colour, shown untinted.
    static std::vector<SpriteAsset> Cells();
    // "ui/objective_<type>" for classic, rationalist and idealist: a card in the type's colour, a
    // little lighter at the top.
    static std::vector<SpriteAsset> Objectives();
    // "ui/bar_<type>": the objective card's progress fill, a 12-unit capsule, near white.
    static std::vector<SpriteAsset> Bars();
    // "ui/type_<type>": the lobby's game-type badge, 96 units, the type's colour over a darker lip with
    // a white pictogram: Classic a board of letter tiles, Rationalist tally marks, Idealist a star.
    static std::vector<SpriteAsset> TypeBadges();
    // "ui/timer_90", "ui/timer_150": a stopwatch whose hands stand 90 or 150 degrees apart;
    // "ui/timer_inf": an infinity loop. White, 48 units.
    static std::vector<SpriteAsset> TimerIcons();
    // "ui/row_self", "ui/row_other", "ui/row_friend": the results rows, the panel's shape and slices in
    // their own colours.
    static std::vector<SpriteAsset> ResultRows();
    // "ui/level_2" (silver-violet), "ui/level_3" (gold): the hexagon behind a player's level, 28 units.
    static std::vector<SpriteAsset> LevelBadges();
    // "ui/cup_gold", "_silver", "_bronze": trophy cups; "ui/cup_pro": a violet medal. 32 units.
    static std::vector<SpriteAsset> Cups();
    // "ui/bottom_<type>": the type's colour rounded at the top, with the objective cards' sheen.
    static std::vector<SpriteAsset> BottomAreas();
    // "ui/row_label_<type>": a 24-unit capsule in the type's colour.
    static std::vector<SpriteAsset> RowLabels();
    // "ui/row_self_<type>": the player's own leaderboard row, the panel's shape and slices in the type's
    // colour.
    static std::vector<SpriteAsset> LeaderboardSelfRows();
    // "ui/navbar_0" .. "ui/navbar_2": the leaderboard's period bar, kNavBarWidth by kNavBarHeight units, a
    // white capsule with the selected third as a violet capsule inside it. Drawn at the bar's size.
    static std::vector<SpriteAsset> NavBars();
    static constexpr int kNavBarWidth = 351;
    static constexpr int kNavBarHeight = 40;
    static constexpr int kNavBarSegments = 3;
    // "ui/gear", "ui/trophy", "ui/speaker", "ui/note", "ui/vibration", "ui/question": the menu's and
    // settings' icons, white, 32 units.
    static std::vector<SpriteAsset> MenuIcons();
    // "ui/people": two people, white, 24 units.
    static SpriteAsset People();
    static SpriteAsset CardShadow();
    static SpriteAsset PillShadow();
    static SpriteAsset CircleShadow();
    static SpriteAsset Background();
    // "avatars/1" to "avatars/12": a disc in the avatar's own colour (AvatarColor) with a white
    // geometric mark, 96 units.
    static std::vector<SpriteAsset> Avatars();
    // "ui/badge_locked": the achievements grid's badge for one not yet earned, a grey disc with a white
    // padlock, as large as the badges.
    static SpriteAsset LockedBadge();
    // "ui/heart_filled", "ui/heart_outline": the friend toggle's two states; "ui/arrow_left",
    // "ui/arrow_right": the avatar arrows, mirror images of each other. White, 32 units.
    static std::vector<SpriteAsset> ProfileIcons();
    // "AchievementIcons/achievement_<index>": a circle of the index's own hue, a star and the number.
    static SpriteAsset Badge(int index);
    // "AchievementIcons/achievement_default": the grey badge shown when an icon is missing.
    static SpriteAsset DefaultBadge();

    static constexpr int kAvatarCount = 12;
    // The disc colour of avatar `id` (1 to kAvatarCount): twelve hues round the wheel.
    static Rgba AvatarColor(int id);
    // The disc colour of badge `index`; neighbours are far apart on the colour wheel.
    static Rgba BadgeColor(int index);
};

}  // namespace AssetGen
