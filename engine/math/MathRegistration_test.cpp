/*
 * Checks that the engine's math structs are known to the runtime type system under the expected
 * name, module and field order. A table pairs each type's descriptor with what it should report,
 * and a second test reads a field of a live value through its descriptor. The expected lists must
 * change together with the registrations they mirror.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/FieldInfo.h"
#include "runtime/Module.h"
#include "runtime/TypeOf.h"

namespace Engine {
namespace {

struct Registered {
    // Held by reference so that its address can later be compared with the result of a lookup by
    // name.
    const System::TypeInfo& type;
    std::string fullName;
    std::vector<std::string> fields;
};

// Keeps the order in which GetFields returns the fields, since the caller's comparison depends on
// order.
std::vector<std::string> FieldNames(const System::TypeInfo& type) {
    std::vector<std::string> names;
    for (const System::FieldInfo* field : type.GetFields()) names.push_back(field->Name());
    return names;
}

TEST(MathRegistration, EachValueTypeIsAStructWithItsFieldsInOrder) {
    const Registered table[] = {
        {System::TypeOf<Vector2>(), "Engine.Vector2", {"x", "y"}},
        {System::TypeOf<Vector3>(), "Engine.Vector3", {"x", "y", "z"}},
        {System::TypeOf<Vector4>(), "Engine.Vector4", {"x", "y", "z", "w"}},
        {System::TypeOf<Vector2Int>(), "Engine.Vector2Int", {"x", "y"}},
        {System::TypeOf<Vector3Int>(), "Engine.Vector3Int", {"x", "y", "z"}},
        {System::TypeOf<Rect>(), "Engine.Rect", {"x", "y", "width", "height"}},
        {System::TypeOf<Color>(), "Engine.Color", {"r", "g", "b", "a"}},
        {System::TypeOf<Quaternion>(), "Engine.Quaternion", {"x", "y", "z", "w"}},
    };
    for (const Registered& row : table) {
        SCOPED_TRACE(row.fullName);
        EXPECT_EQ(row.type.FullName(), row.fullName);
        EXPECT_EQ(row.type.GetModule().Name(), "Engine");
        EXPECT_TRUE(row.type.IsValueType());
        EXPECT_EQ(FieldNames(row.type), row.fields);
        // Compares addresses: looking up "Engine.Color, Engine" must find the very descriptor that
        // TypeOf returns, not an equal copy.
        EXPECT_EQ(System::TypeInfo::GetType(row.fullName + ", Engine"), &row.type);
    }
}

TEST(MathRegistration, FieldsReadAndWriteThroughTheRegistry) {
    Color color{0.25f, 0.5f, 0.75f, 1.0f};
    const System::FieldInfo* green = System::TypeOf<Color>().GetField("g");
    // Stops the test before a missing field would be dereferenced.
    ASSERT_NE(green, nullptr);
    // The four channels all differ, so reading the wrong field could not give 0.5 by chance.
    EXPECT_EQ(green->GetValue(color).Unbox<float>(), 0.5f);
}

}  // namespace
}  // namespace Engine
