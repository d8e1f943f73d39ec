/*
 * Checks the type-erased map view against two registered maps. Each view is obtained from a
 * TypeInfo and an instance pointer, and its changes are then read back through the view or the map
 * itself, which shows that it works on the live object and not on a copy.
 */
#include "sdk/data/UntypedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "sdk/data/IntStrDict.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools {
namespace {

using System::Object;

TEST(UntypedMapTest, ViewsANamedMapWithBoxedKeysAndValues) {
    Internal::StrStrDict table;
    table.Set("b", "1");
    table.Set("a", "2");
    const std::optional<UntypedMap> view = UntypedMap::Of(System::TypeOf<Internal::StrStrDict>(), &table);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(&view->KeyType(), &System::TypeOf<std::string>());
    EXPECT_EQ(&view->ValueType(), &System::TypeOf<std::string>());
    EXPECT_EQ(view->Count(), 2);
    EXPECT_EQ((*view)[Object("a")].Unbox<std::string>(), "2");
    // Missing keys and keys of another type read as an empty value, never as an error.
    EXPECT_TRUE((*view)[Object("zz")].IsNull());
    // The key's type is compared before the lookup, so a mismatch is treated as an absent key.
    EXPECT_TRUE((*view)[Object(std::int32_t{1})].IsNull());
    EXPECT_TRUE((*view)[Object()].IsNull());
    EXPECT_FALSE(view->ContainsKey(Object("zz")));

    // Replacing "b" keeps its first place and the new "c" goes last, hence the order b, a, c
    // below.
    view->Set(Object("b"), Object("3"));
    view->Set(Object("c"), Object("4"));
    std::vector<std::string> entries;
    view->ForEach([&](Object key, Object value) {
        entries.push_back(key.Unbox<std::string>() + "=" + value.Unbox<std::string>());
    });
    EXPECT_EQ(entries, (std::vector<std::string>{"b=3", "a=2", "c=4"}));
    // Writing is stricter than reading: the key is unboxed to the exact type before the map is
    // touched, so a wrong type throws.
    EXPECT_THROW(view->Set(Object(std::int32_t{1}), Object("x")), System::InvalidCastException);
    view->Clear();
    EXPECT_EQ(table.Count(), 0);
}

TEST(UntypedMapTest, OnlyAnnotatedTypesHaveAView) {
    Internal::IntStrDict numbers;
    const auto view = UntypedMap::Of(System::TypeOf<Internal::IntStrDict>(), &numbers);
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(&view->KeyType(), &System::TypeOf<std::int32_t>());
    view->Set(Object(std::int32_t{7}), Object("seven"));
    EXPECT_EQ(numbers.Get(7), "seven");

    std::string text;
    // A plain string type carries no access table, and a null instance gives no view even for a
    // type that has one.
    EXPECT_FALSE(UntypedMap::Of(System::TypeOf<std::string>(), &text).has_value());
    EXPECT_FALSE(UntypedMap::Of(System::TypeOf<Internal::StrStrDict>(), nullptr).has_value());
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
