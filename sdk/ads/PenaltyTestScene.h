// Test fixture of the penalty skins: a headless host on the manual clock with one "Game" scene, the
// shipped and generated assets, a fresh preference store in a temporary folder and the SDK's text
// table, all reset around each test.
#pragma once

#include "engine/SceneManager.h"
#include "sdk/data/InternalLocalization.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Tools::Testing {

class PenaltyTestScene : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Internal::InternalLocalization::ResetForTests();
        Engine::SceneManager::RegisterScene("Game", [] {});
    }
    void AfterShutdown() override { Internal::InternalLocalization::ResetForTests(); }
};

}  // namespace Zorv::Ostrel::Tools::Testing
