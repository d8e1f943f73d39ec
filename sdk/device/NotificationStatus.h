// The notification permission as the platform reports it; its name is what the permission log line shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace Zorv::Ostrel::Tools {

enum class NotificationStatus : std::int32_t {
    Declined = 0,
    Undetermined = 1,
    Accepted = 2,
};

// The member's name, as the permission log line shows it.
constexpr std::string_view NotificationStatusName(NotificationStatus status) {
    switch (status) {
        case NotificationStatus::Declined:
            return "Declined";
        case NotificationStatus::Undetermined:
            return "Undetermined";
        case NotificationStatus::Accepted:
            return "Accepted";
    }
    return "Undetermined";
}

}  // namespace Zorv::Ostrel::Tools
