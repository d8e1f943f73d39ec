/*
 * Fills an existing value from a parsed JSON tree by walking the two together. FillObject looks at
 * the target's runtime type and either converts the value itself or hands maps, lists and records
 * to a helper, which calls FillObject again for children that have a JSON counterpart. Where there
 * is no target to follow, CreateValue builds untyped data from the JSON alone. Containers are
 * changed through the target's own storage, while converted values come back as results that the
 * caller has to store.
 */
#include "sdk/data/OstrelJsonUnsafeFiller.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/ContainerAccess.h"
#include "runtime/Convert.h"
#include "runtime/Dictionary.h"
#include "runtime/Enum.h"
#include "runtime/FieldInfo.h"
#include "runtime/PropertyInfo.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"
#include "sdk/data/UntypedMap.h"

namespace Zorv::Ostrel::Tools {

namespace {

using System::Object;
using System::TypeInfo;
using Kind = JsonObject::ValueKind;

// Gives a borrowed pointer into the JSON tree, or null for another kind, so callers can test kind
// and emptiness in one condition. The kind is checked first because std::get throws on the wrong
// alternative.
const JsonObject::Array* ArrayOf(const JsonObject& value) {
    return value.Kind() == Kind::Array ? std::get<JsonObject::ArrayHandle>(value.Value()).get() : nullptr;
}

const JsonObject::Map* MapOf(const JsonObject& value) {
    return value.Kind() == Kind::Object ? std::get<JsonObject::MapHandle>(value.Value()).get() : nullptr;
}

[[noreturn]] void ThrowTextKeysOnly() {
    throw System::NotSupportedException("Only dictionaries with string keys are supported.");
}

}  // namespace

Object OstrelJson::UnsafeFiller::CreateValue(const JsonObject& value) {
    // Empty arrays, like empty maps below, fall through to RawValue. Non-empty ones are rebuilt
    // recursively, so [1,{"k":"v"}] becomes a list holding a raw number and a one-entry
    // dictionary.
    if (const JsonObject::Array* array = ArrayOf(value); array != nullptr && !array->empty()) {
        std::vector<Object> list;
        list.reserve(array->size());
        for (const JsonObject& item : *array) list.push_back(CreateValue(item));
        return Object(std::move(list));
    }
    if (const JsonObject::Map* map = MapOf(value); map != nullptr && map->Count() > 0) {
        System::Dictionary<std::string, Object> created;
        for (const auto& entry : *map) created.Set(entry.Key, CreateValue(entry.Value));
        return Object(std::move(created));
    }
    return UnsafeConverter::RawValue(value);
}

// `strict` matters here only for primitives and text. The helpers pick the flag anew for children:
// true for list elements and record members, false for map values. Callers must use the returned
// Object, since for primitives, text, enums and null targets it is not the one passed in.
Object OstrelJson::UnsafeFiller::FillObject(Object target, const JsonObject& value, bool strict) const {
    const TypeInfo* type = target.GetType();
    if (type == nullptr) return CreateValue(value);
    if (type->IsPrimitive() || type->Kind() == System::TypeKind::Text) {
        // Unconverted, the value keeps the type the JSON gave it: 5 stays a 64-bit integer even
        // where the old value was an int.
        if (!strict) return UnsafeConverter::RawValue(value);
        // Invariant, whatever the device's culture: the reader's own text must read back.
        return System::Convert::ChangeType(UnsafeConverter::RawValue(value), *type);
    }
    if (type->IsEnum()) {
        const std::optional<std::string> text = value.StringValue();
        // An enum is parsed from text, so a JSON null, which has none, ends here.
        if (!text) throw System::ArgumentNullException("value");
        return System::Enum::Parse(*type, *text, false);
    }
    const System::ContainerAccess* container = type->Container();
    // Tested ahead of the record branch because a type can count as a map through
    // UntypedMap::Access alone; with no container it would otherwise be filled as a record.
    if ((container != nullptr && container->IsMap()) || type->IsDefined<UntypedMap::Access>()) {
        FillMap(target, value);
    } else if (container != nullptr && container->Kind() == System::ContainerKind::List) {
        FillList(target, value);
    } else if (container == nullptr) {
        FillMembers(target, value);
    }
    return target;
}

void OstrelJson::UnsafeFiller::FillMap(Object& target, const JsonObject& value) const {
    const JsonObject::Map* map = MapOf(value);
    if (map == nullptr || map->Count() == 0) return;
    const TypeInfo& type = *target.GetType();
    if (std::optional<UntypedMap> view = UntypedMap::Of(type, target.Data())) {
        // Types are compared by address, which relies on one TypeInfo object per type.
        if (&view->KeyType() != &System::TypeOf<std::string>()) ThrowTextKeysOnly();
        for (const auto& entry : *map) {
            const Object key(entry.Key);
            Object existing = (*view)[key];
            // A null lookup result leaves nothing to fill, so the key gets a fresh untyped value.
            view->Set(key, existing.IsNull() ? CreateValue(entry.Value)
                                             : FillObject(std::move(existing), entry.Value, false));
        }
        return;
    }
    const System::ContainerAccess& access = *type.Container();
    if (access.KeyType() != &System::TypeOf<std::string>()) ThrowTextKeysOnly();
    // The runtime map has no type-erased replace: take the entries out, change them, and put them back
    // in their order (an existing key keeps its place, a new one goes last).
    System::Dictionary<std::string, Object> entries;
    const TypeInfo& valueType = access.ElementType();
    access.ForEachPair(target.Data(), [&](const void* key, const void* entryValue) {
        entries.Set(*static_cast<const std::string*>(key), valueType.Box(entryValue));
    });
    for (const auto& entry : *map) {
        Object* existing = entries.Find(entry.Key);
        // The pointer from Find is used before any further Set on `entries`. With z:1, y:2 as the
        // target and y:3, x:4 as the JSON, the result is z:1, y:3, x:4.
        if (existing != nullptr) {
            *existing = FillObject(std::move(*existing), entry.Value, false);
        } else {
            entries.Set(entry.Key, CreateValue(entry.Value));
        }
    }
    access.Clear(target.Data());
    for (auto& entry : entries) access.Add(target.Data(), Object(entry.Key), entry.Value);
}

void OstrelJson::UnsafeFiller::FillList(Object& target, const JsonObject& value) const {
    const JsonObject::Array* array = ArrayOf(value);
    if (array == nullptr || array->empty()) return;
    const System::ContainerAccess& access = *target.GetType()->Container();
    std::vector<Object> items;
    access.ForEach(target.Data(),
                   [&](const TypeInfo& type, const void* element) { items.push_back(type.Box(element)); });
    for (std::size_t index = 0; index < array->size(); ++index) {
        // Elements past the end of the JSON array stay: [1,2,3] filled from [7,8] becomes [7,8,3].
        // Once the old elements run out, index equals items.size() on each pass, so push_back puts
        // the new element at its own position.
        if (index < items.size()) {
            items[index] = FillObject(std::move(items[index]), (*array)[index], true);
        } else {
            items.push_back(CreateValue((*array)[index]));
        }
    }
    // Checked before anything changes, so a misfit leaves the list as it was.
    const TypeInfo& elementType = access.ElementType();
    for (const Object& item : items) {
        // Elements from CreateValue carry the JSON's own types, so a list of int that would grow
        // by a number fails here.
        if (!elementType.IsInstanceOfType(item)) {
            throw System::InvalidCastException("Unable to cast object of type '" +
                                               item.GetType()->FullName() + "' to type '" +
                                               elementType.FullName() + "'.");
        }
    }
    access.Clear(target.Data());
    for (Object& item : items) access.Add(target.Data(), std::move(item));
}

// Walks the type's members rather than the JSON's, so JSON names without a matching member are
// ignored and members the JSON does not name keep their values.
void OstrelJson::UnsafeFiller::FillMembers(Object& target, const JsonObject& value) const {
    const JsonObject::Map* map = MapOf(value);
    if (map == nullptr || map->Count() == 0) return;
    const TypeInfo& type = *target.GetType();
    const System::InstanceRef instance(target);
    const auto flags = static_cast<System::BindingFlags>(_bindingFlags);
    for (const System::FieldInfo* field : type.GetFields(flags)) {
        const JsonObject* member = map->Find(std::string_view(field->Name()));
        if (member == nullptr) continue;
        // The result is written back because a number, text or enum comes back as a new Object.
        // Each field is stored before the next is read.
        field->SetValue(instance, FillObject(field->GetValue(instance), *member, true));
    }
    for (const System::PropertyInfo* property : type.GetProperties(flags)) {
        // Both accessors are needed: the current value steers the fill, and the result is then
        // set.
        if (!property->CanWrite() || !property->CanRead()) continue;
        const JsonObject* member = map->Find(std::string_view(property->Name()));
        if (member == nullptr) continue;
        property->SetValue(instance, FillObject(property->GetValue(instance), *member, true));
    }
}

}  // namespace Zorv::Ostrel::Tools
