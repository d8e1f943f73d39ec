// Registrations of the named serializable maps: the asset reader fills their arrays and then calls
// OnAfterDeserialize.
#include "runtime/TypeBuilder.h"
#include "sdk/ads/AdTypeTextDict.h"
#include "sdk/data/IntStrDict.h"
#include "sdk/data/StrStrDict.h"
#include "sdk/data/UntypedMap.h"

namespace Zorv::Ostrel::Tools::Internal {

RT_DEFINE_TYPE(StrStrDict, "Zorv.Ostrel.Tools.Internal.StrStrDict", "Ostrel.Core") {
    // UntypedMap::Of looks for this attribute; without it, code holding only a TypeInfo gets no
    // view of the map.
    type.Attribute(UntypedMap::AccessFor<StrStrDict>());
    // These texts are the member names used in assets. An array that is not found stays absent,
    // and OnAfterDeserialize then leaves the map as it was.
    type.Field<&StrStrDict::m_keys>("m_keys");
    type.Field<&StrStrDict::m_values>("m_values");
    type.Method<&StrStrDict::OnAfterDeserialize>("OnAfterDeserialize", {});
}

RT_DEFINE_TYPE(IntStrDict, "Zorv.Ostrel.Tools.Internal.IntStrDict", "Ostrel.Core") {
    type.Attribute(UntypedMap::AccessFor<IntStrDict>());
    type.Field<&IntStrDict::m_keys>("m_keys");
    type.Field<&IntStrDict::m_values>("m_values");
    type.Method<&IntStrDict::OnAfterDeserialize>("OnAfterDeserialize", {});
}

// Assets hold the AdType keys as numbers: 0 loads as Banner, 1 as Inter and 2 as Rewarded.
RT_DEFINE_TYPE(AdTypeTextDict, "Zorv.Ostrel.Tools.Internal.AdTypeTextDict", "Ostrel.Core") {
    type.Attribute(UntypedMap::AccessFor<AdTypeTextDict>());
    type.Field<&AdTypeTextDict::m_keys>("m_keys");
    type.Field<&AdTypeTextDict::m_values>("m_values");
    type.Method<&AdTypeTextDict::OnAfterDeserialize>("OnAfterDeserialize", {});
}

}  // namespace Zorv::Ostrel::Tools::Internal
