/*
 * Checks the record's registration through runtime reflection: its full name, its kind, and the
 * attributes on its fields. No JSON text is parsed or written here.
 */
#include "sdk/data/OstrelJsonTypeData.h"

#include <gtest/gtest.h>

#include "runtime/FieldInfo.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonIgnoreIfDefaultValue.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Tools {
namespace {

TEST(OstrelJsonTypeData, IsASerializableStructWithShortMemberNames) {
    const System::TypeInfo& type = System::TypeOf<OstrelJson::TypeData>();
    EXPECT_EQ(type.FullName(), "Zorv.Ostrel.Tools.OstrelJson+TypeData");
    EXPECT_EQ(type.Kind(), System::TypeKind::Struct);
    EXPECT_NE(type.GetAttribute<JsonSerializable>(), nullptr);
    // The lookup must return the same TypeInfo object, because the converter recognises types by
    // address.
    EXPECT_EQ(System::TypeInfo::GetType("Zorv.Ostrel.Tools.OstrelJson+TypeData", &type.GetModule()), &type);

    const System::FieldInfo* name = type.GetField("Name");
    const System::FieldInfo* module = type.GetField("AssemblyName");
    // ASSERT rather than EXPECT, since the lines below dereference both pointers and the test must
    // stop if a field lookup fails.
    ASSERT_NE(name, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(name->GetAttribute<JsonAlias>()->_replacement, "n");
    EXPECT_EQ(name->GetAttribute<JsonIgnoreIfDefaultValue>(), nullptr);
    EXPECT_EQ(module->GetAttribute<JsonAlias>()->_replacement, "a");
    ASSERT_NE(module->GetAttribute<JsonIgnoreIfDefaultValue>(), nullptr);
    EXPECT_TRUE(module->GetAttribute<JsonIgnoreIfDefaultValue>()->DefaultValue.IsNull());
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
