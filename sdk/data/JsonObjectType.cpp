/*
 * Builds the runtime type description of JsonObject as a struct, registers it, and hands out that
 * one description to callers.
 */
#include "sdk/data/JsonObjectType.h"

#include "runtime/TypeRegistration.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;

const System::TypeInfo& BuildJsonObjectType() {
    System::TypeInfo& info =
        System::TypeAccess::NewType("Zorv.Ostrel.Tools.JsonObject", "Ostrel.Core", System::TypeKind::Struct,
                                    typeid(JsonObject), System::Internal::ValueOps<JsonObject>());
    System::TypeAccess::SetBase(info, System::Internal::ValueTypeBase(), nullptr);
    System::TypeAccess::MarkDescribed(info);
    System::TypeAccess::Register(info);
    return info;
}

}  // namespace

const System::TypeInfo& System::TypeOfTraits<JsonObject>::Get() {
    // The function-local static runs the registration once, on first use, even when several
    // threads ask at the same time.
    static const System::TypeInfo& info = BuildJsonObjectType();
    return info;
}
