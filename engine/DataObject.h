// The base of configuration assets that are engine objects but live in no scene: loaded by resource name
// (Resources::LoadDataObject), held through Ref, and read as gone once the engine destroys them.
//
// A data object's field that names another data object is a std::shared_ptr<T> with T a DataObject; the
// asset gives the other asset's resource name as text (null, "" or absent: none), and two fields naming
// one resource share one object.
#pragma once

#include <string>

#include "engine/Object.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

class DataObject : public Object {
    RT_CLASS(DataObject);

public:
    DataObject() = default;
    ~DataObject() override = default;
};

}  // namespace Engine
