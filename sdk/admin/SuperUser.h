// Admin mode: the hidden developer tools. For now only its flag, which debug builds always hold; the
// access code and the tools come with the admin subsystem.
#pragma once

namespace Zorv::Ostrel::Admin {

class SuperUser {
public:
    SuperUser() = delete;

    // Read on every call; never throws.
    static bool IsActive();
};

}  // namespace Zorv::Ostrel::Admin
