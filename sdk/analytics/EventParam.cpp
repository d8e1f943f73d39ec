/*
 * Renders a parameter as JSON text, choosing the serializer call by the type the variant holds,
 * and prefixes the key for the labelled form.
 */
#include "sdk/analytics/EventParam.h"

#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonSerializer.h"

namespace Zorv::Ostrel::GameData {

std::string EventParam::ValueJson() const {
    using Tools::OstrelJson;
    return std::visit(
        [](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return "null";
            } else if constexpr (std::is_same_v<V, System::Object>) {
                // A null Object passed to the constructor is stored as monostate, so it takes the
                // branch above.
                return OstrelJson::Serializer::Execute(value, OstrelJson::BINDING_FLAGS);
            } else {
                return OstrelJson::Serialize(value, OstrelJson::BINDING_FLAGS);
            }
        },
        _value);
}

std::string EventParam::ToString() const {
    // The key is copied without quotes or escaping.
    std::string text = _key;
    text.append(": ").append(ValueJson());
    return text;
}

}  // namespace Zorv::Ostrel::GameData
