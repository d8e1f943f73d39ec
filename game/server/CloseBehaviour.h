// What the request sender does with the popup stack once a request has finally failed, after its
// failure callback ran.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

enum class CloseBehaviour : std::int32_t {
    None = 0,
    // The top popup closes (PopupController::CloseLast).
    CloseLast = 1,
    // Every popup but the menu closes (PopupController::CloseAllExcept of MenuView).
    CloseAll = 2,
};
RT_ENUM(CloseBehaviour);
