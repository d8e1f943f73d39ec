/*
 * Checks the dropdown from opening to closing: where the list lands in pixels, which picks raise
 * an event, and how values, images, templates and copies behave. DropdownTest calls the pointer
 * handlers directly, which tests the widget's logic without hit testing. DropdownEventsTest builds
 * on it and sends touches through the input queue and event system, so sorting and raycasts decide
 * what is hit. Both record raised values in one vector, whose contents and length show which
 * changes were announced.
 */
#include "engine/ui/widgets/Dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/EventTrigger.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/UiButton.h"

namespace Engine {
namespace {

// One dropdown with three options on a screen of 1000 x 1000 pixels at scale 2. Layout is written
// in units on a 500 x 500 canvas, while world corners come back in pixels, so expected positions
// are twice the unit values.
class DropdownTest : public ::testing::Test {
public:
    void SetUp() override {
        // These are shared by the whole process, so they are reset before and after each test to
        // keep one test's objects, time or resolution out of the next.
        World::Reset();
        Time::Reset();
        Screen::Reset();
        // Has to come after Screen::Reset.
        Screen::SetResolution(1000, 1000);
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        canvas = GameObject::Create("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->SetScaleFactor(2.0f);
        canvas->AddComponent<GraphicRaycaster>();
        dropdown = MakeDropdown(300.0f);
        clock.Step(0.01f);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Screen::Reset();
    }

    // 100 x 20 canvas units centred at (250, y) on a canvas of 500 x 500 units (2 px each).
    Ref<Dropdown> MakeDropdown(float y) {
        auto object = GameObject::Create("dropdown", Ref<Transform>(&canvas->GetTransform()));
        auto rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetAnchoredPosition({250.0f, y});
        rect->SetSizeDelta({100.0f, 20.0f});
        object->AddComponent<Image>();
        auto made = object->AddComponent<Dropdown>();
        // The caption covers the dropdown, as in a real layout.
        auto captionObject = GameObject::Create("caption", Ref<Transform>(&object->GetTransform()));
        auto captionRect = captionObject->AddComponent<RectTransform>();
        captionRect->SetAnchorMin({0.0f, 0.0f});
        captionRect->SetAnchorMax({1.0f, 1.0f});
        captionRect->SetSizeDelta({0.0f, 0.0f});
        // The member is overwritten by each call, so after a second dropdown is made it refers to
        // that one's caption.
        caption = captionObject->AddComponent<Text>();
        made->SetCaptionText(caption.Get());
        made->AddOptions({"Alpha", "Beta", "Gamma"});
        // Three rows of 25 units make a list of 75 units, or 150 pixels, the number behind the
        // positions expected below.
        made->SetItemHeight(25.0f);
        made->OnValueChanged().AddListener(
            System::Action<int>([this](int value) { raised.push_back(value); }));
        return made;
    }
    // Calls the click handler directly, so position, overlap and the blocker play no part. The
    // default event has to count as a left click, as the dropdown ignores other buttons. A target
    // that handles no clicks makes the cast throw and fails the test.
    static void Click(Selectable& target) {
        PointerEventData data;
        dynamic_cast<IPointerClickHandler&>(target).OnPointerClick(data);
    }
    // The blocker's class is private to Dropdown.cpp, so it is reached through the handler
    // interface of the object's components.
    static void PressOn(GameObject& object) {
        PointerEventData data;
        for (const auto& component : object.Components()) {
            if (auto* handler = dynamic_cast<IPointerDownHandler*>(component.get()))
                handler->OnPointerDown(data);
        }
    }

    ManualClock clock;
    HeadlessHost host{clock};
    Ref<GameObject> canvas;
    Ref<Dropdown> dropdown;
    Ref<Text> caption;
    std::vector<int> raised;
};

TEST_F(DropdownTest, AClickOpensTheListOnATopCanvasUnderTheDropdown) {
    EXPECT_EQ(caption->GetText(), "Alpha");
    Click(*dropdown);
    ASSERT_TRUE(dropdown->IsExpanded());
    const std::vector<Toggle*> items = dropdown->ListItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->IsOn());
    EXPECT_FALSE(items[1]->IsOn());
    // The last row's text shows that rows follow option order.
    EXPECT_EQ(items[2]->GetGameObject().GetComponentInChildren<Text>()->GetText(), "Gamma");

    auto listCanvas = dropdown->List()->GetComponent<Canvas>();
    auto blockerCanvas = dropdown->Blocker()->GetComponent<Canvas>();
    EXPECT_TRUE(listCanvas->OverrideSorting());
    EXPECT_EQ(listCanvas->SortingOrder(), Dropdown::ListSortingOrder);
    EXPECT_EQ(blockerCanvas->SortingOrder(), Dropdown::ListSortingOrder - 1);
    // The blocker hangs under the root canvas and not under the dropdown, which is what lets it
    // cover the whole screen.
    EXPECT_EQ(dropdown->Blocker()->GetTransform().Parent(), &canvas->GetTransform());

    // In pixels: the dropdown spans x 400..600, y 580..620; the list hangs from its lower edge.
    const auto list = dropdown->List()->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(list[0].x, 400.0f, 1e-3f);
    EXPECT_NEAR(list[2].x, 600.0f, 1e-3f);
    EXPECT_NEAR(list[2].y, 580.0f, 1e-3f);
    // Three rows of 25 units at 2 pixels each are 150 pixels, so the lower edge is at 430.
    EXPECT_NEAR(list[0].y, 580.0f - 3 * 25 * 2, 1e-3f);
    const auto blocker = dropdown->Blocker()->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(blocker[0].x, 0.0f, 1e-3f);
    EXPECT_NEAR(blocker[2].y, 1000.0f, 1e-3f);
    const auto lastRow = items[2]->GetGameObject().GetComponent<RectTransform>()->GetWorldCorners();
    // The third row starts two rows down, 100 pixels under the list's top, at 480.
    EXPECT_NEAR(lastRow[2].y, 580.0f - 2 * 25 * 2, 1e-3f);

    Click(*dropdown);
    EXPECT_EQ(dropdown->ListItems().size(), 3u) << "a second click does not open a second list";
}

TEST_F(DropdownTest, APickSetsTheValueRaisesOnceAndCloses) {
    Click(*dropdown);
    // A Ref taken while the list is open, to see later that the object itself is gone and not just
    // the dropdown's reference to it.
    Ref<GameObject> list = dropdown->List();
    Click(*dropdown->ListItems()[2]);
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(raised, (std::vector<int>{2}));
    EXPECT_EQ(caption->GetText(), "Gamma");
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_TRUE(dropdown->ListItems().empty());
    // The closed state is visible at once, but the destruction is checked only after a frame has
    // passed.
    clock.Step(0.01f);
    EXPECT_FALSE(list) << "the list is destroyed";

    Click(*dropdown);
    // This click switches off a toggle that was on. The dropdown treats it as a pick of the same
    // value, so it closes without an event.
    Click(*dropdown->ListItems()[2]);
    EXPECT_EQ(raised.size(), 1u) << "picking the chosen option raises nothing";
    EXPECT_FALSE(dropdown->IsExpanded());
}

// Toggles from ListItems() can be switched off while the list is open; a click on such a row then
// neither picks nor closes.
TEST_F(DropdownTest, ANonInteractableItemCannotBePicked) {
    Click(*dropdown);
    dropdown->ListItems()[1]->SetInteractable(false);
    Click(*dropdown->ListItems()[1]);
    EXPECT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_TRUE(raised.empty());
}

TEST_F(DropdownTest, APressOnTheBlockerClosesWithoutAPick) {
    Click(*dropdown);
    PressOn(*dropdown->Blocker());
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Blocker(), nullptr);
    EXPECT_TRUE(raised.empty());

    Click(*dropdown);
    // Disabling reaches Hide through OnDisable, a different path from the press on the blocker
    // above.
    dropdown->SetEnabled(false);
    EXPECT_FALSE(dropdown->IsExpanded()) << "disabling closes";
}

TEST_F(DropdownTest, ValuesAreClampedAndWithoutNotifyRaisesNothing) {
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->GetText(), "Beta");
    // From value 1, 10 clamps to 2 and raises 2, -3 clamps to 0 and raises 0, and the final 0
    // changes nothing. The silent change to 1 is absent from the record.
    dropdown->SetValue(10);
    dropdown->SetValue(-3);
    dropdown->SetValue(0);
    EXPECT_EQ(raised, (std::vector<int>{2, 0}));
    dropdown->SetOptions({{"Only"}});
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(caption->GetText(), "");
}

TEST_F(DropdownTest, ItOpensOnlyWhenInteractableUnderACanvasAndAboveWhenNoRoomIsBelow) {
    dropdown->SetInteractable(false);
    Click(*dropdown);
    EXPECT_FALSE(dropdown->IsExpanded());

    // This one has no parent, so the search for a canvas finds none and Show returns before
    // creating anything.
    auto loose = GameObject::Create("loose")->AddComponent<Dropdown>();
    loose->AddOptions({"x"});
    Click(*loose);
    EXPECT_FALSE(loose->IsExpanded()) << "no canvas to show the list on";

    auto low = MakeDropdown(30.0f);  // lower edge at 40 px; the list needs 150 px
    Click(*low);
    const auto list = low->List()->GetComponent<RectTransform>()->GetWorldCorners();
    // The dropdown's upper edge is at 40 units, or 80 pixels. Only 20 units are free below for a
    // list of 75, so it opens upward from 80 to 230 pixels.
    EXPECT_NEAR(list[0].y, 80.0f, 1e-3f);
    EXPECT_NEAR(list[2].y, 230.0f, 1e-3f);
}

TEST_F(DropdownTest, OptionImagesShowInTheCaptionAndTheRows) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto flag = std::make_shared<Sprite>("flag", texture, Rect{0.0f, 0.0f, 2.0f, 2.0f});
    auto captionImage =
        GameObject::Create("captionImage", Ref<Transform>(&dropdown->GetTransform()))->AddComponent<Image>();
    dropdown->SetCaptionImage(captionImage.Get());
    // Assigning the image refreshes it at once, and the current option, Alpha, has no sprite.
    EXPECT_FALSE(captionImage->IsEnabled()) << "an option without image hides the caption image";
    dropdown->SetOptions({{"Plain", nullptr}, {"Flagged", flag}});
    dropdown->SetValue(1);
    EXPECT_TRUE(captionImage->IsEnabled());
    EXPECT_EQ(captionImage->GetSprite(), flag);

    Click(*dropdown);
    const std::vector<Toggle*> items = dropdown->ListItems();
    ASSERT_EQ(items.size(), 2u);
    // The built-in row creates a picture object only for an option with a sprite, so the reference
    // stays null here.
    EXPECT_FALSE(items[0]->GetComponent<DropdownItem>()->image) << "a plain row has no picture";
    auto picture = items[1]->GetComponent<DropdownItem>()->image;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetSprite(), flag);
}

TEST_F(DropdownTest, AListTooTallForTheScreenIsCutAndScrollsToTheChosenOption) {
    std::vector<Dropdown::OptionData> options;
    // Twenty rows of 25 units need 500 units, more than either side of the dropdown offers.
    for (int index = 0; index < 20; ++index) options.emplace_back("Option " + std::to_string(index));
    dropdown->SetOptions(options);
    dropdown->SetValueWithoutNotify(19);
    Click(*dropdown);
    ASSERT_TRUE(dropdown->IsExpanded());
    // 290 units below the dropdown, 190 above: the list takes the space below, down to the screen's edge.
    const auto list = dropdown->List()->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(list[2].y, 580.0f, 1e-3f);
    EXPECT_NEAR(list[0].y, 0.0f, 1e-3f);
    EXPECT_TRUE(dropdown->List()->GetComponent<RectMask>());
    ASSERT_TRUE(dropdown->List()->GetComponent<ScrollRect>());
    // The wanted scroll offset for option 19 goes past the end and is clamped, so the last row's
    // lower edge meets the list's lower edge at 0.
    const auto last =
        dropdown->ListItems()[19]->GetGameObject().GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_NEAR(last[0].y, 0.0f, 1e-2f) << "scrolled to the end to show the chosen option";
    // Rows scrolled out of view are built too; the list does not reuse a few visible ones.
    EXPECT_EQ(dropdown->ListItems().size(), 20u);
}

// The template supplies only the parts of a row. The dropdown still places each one, writes its
// label and listens to its toggle, as the text and the pick at the end show.
TEST_F(DropdownTest, AnItemTemplateBuildsTheRows) {
    int built = 0;
    dropdown->SetItemTemplate(Template<DropdownItem>("Row", [&built](GameObject& root) {
        ++built;
        root.AddComponent<RectTransform>();
        auto item = root.AddComponent<DropdownItem>();
        item->toggle = root.AddComponent<Toggle>();
        item->text = GameObject::Create("label", Ref<Transform>(&root.GetTransform()))->AddComponent<Text>();
        return item;
    }));
    Click(*dropdown);
    EXPECT_EQ(built, 3);
    const std::vector<Toggle*> items = dropdown->ListItems();
    ASSERT_EQ(items.size(), 3u);
    // A built-in row would be named "Item 1", so this name proves that the template made it.
    EXPECT_EQ(items[1]->GetGameObject().Name(), "Row");
    EXPECT_EQ(items[1]->GetGameObject().GetComponentInChildren<Text>()->GetText(), "Beta");
    Click(*items[1]);
    EXPECT_EQ(raised, (std::vector<int>{1}));
}

TEST_F(DropdownTest, ACopyTakesTheOptionsAndValueButNoListeners) {
    dropdown->SetValue(2);
    // Setting the value above raised an event on the original; it is dropped so that the last
    // check sees only what the copy does.
    raised.clear();
    auto copy = GameObject::Create("copy")->AddComponent<Dropdown>();
    copy->CopySettingsFrom(*dropdown);
    EXPECT_EQ(copy->Value(), 2);
    ASSERT_EQ(copy->Options().size(), 3u);
    EXPECT_EQ(copy->Options()[1].text, "Beta");
    EXPECT_FLOAT_EQ(copy->ItemHeight(), 25.0f);
    EXPECT_EQ(copy->OnValueChanged().ListenerCount(), 0u);
    // A real change from 2 to 0, so the copy does raise its event, and the empty record shows that
    // the original's listener was not carried over.
    copy->SetValue(0);
    EXPECT_TRUE(raised.empty());
}

// Adds an event system and a button behind the list, so that taps are resolved by position and
// sorting order as on a device.
class DropdownEventsTest : public DropdownTest {
public:
    void SetUp() override {
        DropdownTest::SetUp();
        Input::Reset();
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // Something under the list, to show the blocker catches presses meant for it.
        auto behind = GameObject::Create("behind", Ref<Transform>(&canvas->GetTransform()));
        auto rect = behind->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        // Covers x 100 to 900 and y 100 to 300 in pixels, clear of the dropdown and its list, so a
        // tap at (500, 200) can only meet this button or the blocker.
        rect->SetAnchoredPosition({250.0f, 100.0f});
        rect->SetSizeDelta({400.0f, 100.0f});
        behind->AddComponent<Image>();
        behindButton = behind->AddComponent<UiButton>();
        behindButton->OnClick().AddListener(System::Action<>([this] { ++behindClicks; }));
        clock.Step(1.0f / 60.0f);
    }
    void TearDown() override {
        DropdownTest::TearDown();
        Input::Reset();
    }
    // Takes a position in pixels, with y counted up from the bottom. Press and release are queued
    // in separate frames, so the event system handles one before the other.
    void Tap(Vector2 at) {
        Input::QueueEvent(InputEvent::TouchDown(0, at));
        clock.Step(1.0f / 60.0f);
        Input::QueueEvent(InputEvent::TouchUp(0, at));
        clock.Step(1.0f / 60.0f);
    }

    Ref<EventSystem> system;
    Ref<UiButton> behindButton;
    int behindClicks = 0;
};

TEST_F(DropdownEventsTest, TapsOpenPickAndClose) {
    Tap({500.0f, 600.0f});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Rows of 50 px from 580 down: the third spans 480..430.
    Tap({500.0f, 455.0f});
    EXPECT_EQ(raised, (std::vector<int>{2}));
    EXPECT_FALSE(dropdown->IsExpanded());

    Tap({500.0f, 600.0f});
    ASSERT_TRUE(dropdown->IsExpanded());
    dropdown->ListItems()[1]->SetInteractable(false);
    // The second row spans 530 to 480. The switched-off row still covers the blocker there, so the
    // tap does not close the list either.
    Tap({500.0f, 505.0f});
    EXPECT_TRUE(dropdown->IsExpanded()) << "a non-interactable row is not picked";
    // The press goes to the blocker and closes the list; the release that follows does not turn
    // into a click on the button behind.
    Tap({500.0f, 200.0f});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a press outside closes";
    EXPECT_EQ(behindClicks, 0) << "the blocker took the press";
    EXPECT_EQ(raised.size(), 1u);
    Tap({500.0f, 200.0f});
    EXPECT_EQ(behindClicks, 1) << "closed, the blocker is gone";
}

// Both components sit on the same object and handle the same click. The dropdown was added first,
// and the trigger's callback must already find the list open.
TEST_F(DropdownEventsTest, TheListOpensBeforeATriggerAddedAfterTheDropdownRuns) {
    bool expandedWhenTriggered = false;
    auto trigger = dropdown->GetGameObject().AddComponent<EventTrigger>();
    trigger->AddEntry(EventTriggerType::PointerClick)
        .Add(System::Action<BaseEventData&>([this, &expandedWhenTriggered](BaseEventData&) {
            expandedWhenTriggered = dropdown->IsExpanded();
        }));
    Tap({500.0f, 600.0f});
    EXPECT_TRUE(expandedWhenTriggered);
}

}  // namespace
}  // namespace Engine
