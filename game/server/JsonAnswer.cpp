/*
 * Parses an answer's text and lets only a JSON object through; anything else gives null or, on
 * request, a FormatException.
 */
#include "game/server/JsonAnswer.h"

#include "runtime/Exception.h"

std::unique_ptr<Zorv::Ostrel::Tools::JsonObject> JsonAnswer::ReadObject(std::string_view text,
                                                                        bool mustBeObject) {
    using Zorv::Ostrel::Tools::JsonObject;
    JsonObject tree;
    try {
        tree = Zorv::Ostrel::Tools::OstrelJson::Deserialize(text);
    } catch (const System::FormatException&) {
        if (mustBeObject) throw;
        return nullptr;
    }
    // Valid JSON such as [] or 5 parses without an error and is turned away here.
    if (tree.Kind() != JsonObject::ValueKind::Object) {
        if (mustBeObject) throw System::FormatException("The answer is not a JSON object.");
        return nullptr;
    }
    return std::make_unique<JsonObject>(std::move(tree));
}
