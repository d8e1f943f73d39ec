// The texts of the stand-in's small enumerations and of a parameter's type.
#include "sdks/analytics/ConsentStatus.h"
#include "sdks/analytics/ConsentType.h"
#include "sdks/analytics/DependencyStatus.h"
#include "sdks/analytics/Parameter.h"

namespace Sdks::Analytics {

// The switch has no default, so a compiler can warn when an enumerator is added without a text.
// The return after it catches values outside the enumeration.
std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::NotInstalled:
            return "NotInstalled";
        case DependencyStatus::UpdateRequired:
            return "UpdateRequired";
        case DependencyStatus::Disabled:
            return "Disabled";
        case DependencyStatus::Failed:
            return "Failed";
    }
    return "Unknown";
}

// These texts are written into the consent lines of events.jsonl, so changing one changes the file
// format.
std::string_view ConsentTypeName(ConsentType type) {
    switch (type) {
        case ConsentType::AdStorage:
            return "ad_storage";
        case ConsentType::AdUserData:
            return "ad_user_data";
        case ConsentType::AdPersonalization:
            return "ad_personalization";
        case ConsentType::AnalyticsStorage:
            return "analytics_storage";
    }
    return "unknown";
}

std::string_view ConsentStatusName(ConsentStatus status) {
    // Every value other than Granted reads as denied, an out-of-range one included.
    return status == ConsentStatus::Granted ? "granted" : "denied";
}

std::string_view Parameter::TypeName() const {
    // The numbers follow the order of the alternatives in Parameter::Value, so reordering that
    // variant would mislabel values. ParameterOf in RecordReader accepts only these three texts.
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "text";
    }
}

}  // namespace Sdks::Analytics
