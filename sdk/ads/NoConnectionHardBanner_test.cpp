/*
 * Drives the banner through whole and partial seconds of stepped frames and checks which picture
 * its image shows. The fixture builds the banner and translates the current sprite back into an
 * index, so the tests compare plain numbers. 64 frames make one second here, which is why the
 * tests step 63 frames and then one more to pin the exact moment of a change.
 */
#include "sdk/ads/NoConnectionHardBanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/canvas/Image.h"
#include "sdk/ads/PenaltyTestScene.h"

namespace Zorv::Ostrel::Tools::Internal {
namespace {

using Engine::GameObject;
using Engine::Ref;

class NoConnectionHardBannerTest : public Testing::PenaltyTestScene {
protected:
    // A banner over the generated pictures, enabled or not.
    Ref<NoConnectionHardBanner> MakeBanner(bool active, bool withPictures = true) {
        Ref<GameObject> object = GameObject::Create("HardBanner");
        // The object stays inactive until the image and pictures are in place; otherwise
        // `OnEnable` could start the cycle on an empty list, which ends it for good until the next
        // enable.
        object->SetActive(false);
        _image = object->AddComponent<Engine::Image>();
        Ref<NoConnectionHardBanner> banner = object->AddComponent<NoConnectionHardBanner>();
        banner->_bannerImage = _image;
        if (withPictures) {
            for (int i = 0; i < 3; ++i) {
                std::shared_ptr<Engine::Sprite> picture =
                    Engine::Resources::LoadSprite("penalty/hard_" + std::to_string(i));
                EXPECT_TRUE(picture) << i;
                banner->_hardBannerImages.push_back(picture);
            }
        }
        object->SetActive(active);
        return banner;
    }
    // Which of the banner's pictures the image shows: its index, or -1 for none of them.
    int Shown(const NoConnectionHardBanner& banner) const {
        for (std::size_t i = 0; i < banner._hardBannerImages.size(); ++i) {
            if (_image->GetSprite() == banner._hardBannerImages[i]) return static_cast<int>(i);
        }
        return -1;
    }

    Ref<Engine::Image> _image;
};

TEST_F(NoConnectionHardBannerTest, StepsToTheNextPictureEachSecondAndWrapsRound) {
    Ref<NoConnectionHardBanner> banner = MakeBanner(true);
    EXPECT_EQ(Shown(*banner), 0);  // at once
    std::vector<int> shown;
    // Four steps over three pictures: before each one the index is 0, 1, 2, 0, and after it 1, 2,
    // 0, 1.
    for (int second = 0; second < 4; ++second) {
        Frames(63);
        EXPECT_EQ(Shown(*banner), second % 3) << "just before second " << second + 1;
        Frames(1);
        shown.push_back(Shown(*banner));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(NoConnectionHardBannerTest, DisablingStopsTheCycleAndEnablingStartsAgainAtTheFirst) {
    Ref<NoConnectionHardBanner> banner = MakeBanner(true);
    // One and a half seconds: picture 1 is showing with half its time used up when the object is
    // disabled.
    Frames(64 + 32);
    EXPECT_EQ(Shown(*banner), 1);
    banner->GetGameObject().SetActive(false);
    Frames(64 * 3);
    EXPECT_EQ(Shown(*banner), 1);  // nothing moves while disabled
    banner->GetGameObject().SetActive(true);
    EXPECT_EQ(Shown(*banner), 0);
    Frames(63);
    EXPECT_EQ(Shown(*banner), 0);  // a fresh full second, not the rest of the old one
    Frames(1);
    EXPECT_EQ(Shown(*banner), 1);
}

TEST_F(NoConnectionHardBannerTest, WithoutPicturesItShowsNothing) {
    Ref<NoConnectionHardBanner> banner = MakeBanner(true, false);
    Frames(64 * 2);
    EXPECT_FALSE(_image->GetSprite());
    banner->GetGameObject().SetActive(false);
    banner->GetGameObject().SetActive(true);
    Frames(64);
    EXPECT_FALSE(_image->GetSprite());
    EXPECT_TRUE(_console.ErrorLines().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Internal
