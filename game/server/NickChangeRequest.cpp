#include "game/server/NickChangeRequest.h"

#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

RT_DEFINE_TYPE(NickChangeRequest, "NickChangeRequest", "Game") { type.Base<DataRequest>(); }

std::string NickChangeRequest::Operation() { return "udidsave.php?nick={0}"; }

NickChangeRequest::Value NickChangeRequest::ParseData(Value value) {
    // An answer without the member still counts as a change, as the server has answered; a "success"
    // the server sends (false when the name is taken) is kept.
    Zorv::Ostrel::Tools::JsonObject tree;
    try {
        tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(rawResponse);
    } catch (const System::FormatException&) {
        tree = {};
    }
    const bool sent = tree.Kind() == Zorv::Ostrel::Tools::JsonObject::ValueKind::Object &&
                      tree.DictValue()->ContainsKey(std::string("success"));
    if (!sent) value->success = true;
    return value;
}
