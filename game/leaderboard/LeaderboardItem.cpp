/*
 * Registers the template of a leaderboard row, which is the results row built by the inherited
 * BuildRow and then adjusted by WidenPoints to give the points more room. The template is made on
 * the first call of Template and shared by all later ones.
 */
#include "game/leaderboard/LeaderboardItem.h"

#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/look/UiKit.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LeaderboardItem, "LeaderboardItem", "Game") { type.Base<ResultItem>(); }

namespace {

// Looks through direct children only and takes the first with that name. It gives null when there
// is none or it is no RectTransform, and callers then leave that part alone.
Engine::RectTransform* Part(Engine::GameObject& root, std::string_view name) {
    Engine::Transform& row = root.GetTransform();
    for (int i = 0; i < row.ChildCount(); ++i) {
        Engine::Transform& child = row.GetChild(i);
        if (child.GetGameObject().Name() == name) return dynamic_cast<Engine::RectTransform*>(&child);
    }
    return nullptr;
}

// Ratings come as "2140.50": the points get the room of a rating, taken from the name's end, and the
// level badge and type label move left with it.
void WidenPoints(Engine::GameObject& root, ResultItem& item) {
    constexpr float kShift = 26.0f;
    // The 26 units the name loses are the ones the points gain, so the row's total width stays the
    // same.
    for (std::string_view name : {"Level", "Type"}) {
        if (Engine::RectTransform* part = Part(root, name))
            part->SetAnchoredPosition(part->AnchoredPosition() - Engine::Vector2{kShift, 0.0f});
    }
    if (Engine::RectTransform* name = Part(root, "Name"))
        name->SetSizeDelta(name->SizeDelta() - Engine::Vector2{kShift, 0.0f});
    if (Engine::RectTransform* points = Part(root, "Points"))
        points->SetSizeDelta(points->SizeDelta() + Engine::Vector2{kShift, 0.0f});
    if (item.PointsText()) UiKit::FitDown(*item.PointsText(), 12);
}

}  // namespace

const Engine::Template<LeaderboardItem>& LeaderboardItem::Template() {
    static const Engine::Template<LeaderboardItem> value = [] {
        Engine::Template<LeaderboardItem> made("LeaderboardItem", [](Engine::GameObject& root) {
            Engine::Ref<LeaderboardItem> item = root.AddComponent<LeaderboardItem>();
            // The row has to be built first, because WidenPoints finds its parts by name.
            BuildRow(root, *item, HEIGHT, false);
            WidenPoints(root, *item);
            return item;
        });
        Engine::Templates::Register(made);
        return made;
    }();
    return value;
}
