// Makes JsonObject a registered value type ("Zorv.Ostrel.Tools.JsonObject"), so a record field, an `Any`
// or a container element can hold a JSON tree and the codec can box the raw arrays and maps it reads.
#pragma once

#include "runtime/TypeOf.h"
#include "sdk/data/JsonObject.h"

template <>
struct System::TypeOfTraits<Zorv::Ostrel::Tools::JsonObject> {
    static const System::TypeInfo& Get();
};
