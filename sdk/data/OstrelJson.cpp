#include "sdk/data/OstrelJson.h"

#include "sdk/data/OstrelJsonSafeParser.h"

namespace Zorv::Ostrel::Tools {

JsonObject OstrelJson::Deserialize(std::string_view json) { return SafeParser::Execute(json); }

}  // namespace Zorv::Ostrel::Tools
