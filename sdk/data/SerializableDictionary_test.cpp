/*
 * Checks that the serializable maps and sets survive the trip between their live container and the
 * arrays stored in assets. Some tests load JSON through the asset reader, which fills the arrays
 * and has OnAfterDeserialize move them into the map; others call the two callbacks directly.
 * Enumeration order is part of what is checked, since it decides the order of the saved arrays.
 */
#include "sdk/data/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/AdTypeTextDict.h"
#include "sdk/data/SerializableHashSet.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools {
namespace {

using Internal::StrStrDict;

// Keeps the enumeration order, so comparing two results checks order as well as content.
std::vector<std::pair<std::string, std::string>> Entries(const StrStrDict& dict) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& entry : dict) entries.emplace_back(entry.Key, entry.Value);
    return entries;
}

TEST(SerializableDictionaryTest, AssetArraysLoadIntoTheMap) {
    // In the first case the second "a" replaces the value but keeps the first position, giving
    // a=3, b=2. Three keys against two values, or keys without values, make OnAfterDeserialize
    // return early, so the map stays empty and the arrays remain. With no arrays in the text there
    // is nothing to keep.
    const struct {
        const char* json;
        std::vector<std::pair<std::string, std::string>> entries;
        bool arraysKept;
    } cases[] = {
        {R"({"m_keys":["a","b","a"],"m_values":["1","2","3"]})", {{"a", "3"}, {"b", "2"}}, false},
        {R"({"m_keys":["a","b","c"],"m_values":["1","2"]})", {}, true},
        {R"({"m_keys":["a"]})", {}, true},
        {R"({})", {}, false},
    };
    for (const auto& c : cases) {
        Engine::Console::Capture console;
        System::Object loaded = Engine::AssetReader::Read(c.json, System::TypeOf<StrStrDict>(), "table.json");
        ASSERT_FALSE(loaded.IsNull()) << c.json;
        auto dict = loaded.As<StrStrDict>();
        EXPECT_EQ(Entries(*dict), c.entries) << c.json;
        EXPECT_EQ(dict->m_keys.has_value(), c.arraysKept) << c.json;
    }
}

TEST(SerializableDictionaryTest, SavingWritesBothArraysInEnumerationOrderAndLoadsBack) {
    StrStrDict dict;
    for (const char* key : {"d", "c", "b", "a"}) dict.Add(key, std::string(key) + key);
    // The entries were added as d, c, b, a; removing "c" frees the second place, which "e" then
    // fills, so the order becomes d, e, b, a.
    dict.Remove("c");
    dict.Add("e", "ee");  // takes the freed slot
    dict.OnBeforeSerialize();
    EXPECT_EQ(*dict.m_keys, (std::vector<std::string>{"d", "e", "b", "a"}));
    EXPECT_EQ(*dict.m_values, (std::vector<std::string>{"dd", "ee", "bb", "aa"}));
    StrStrDict copy;
    // Only the arrays are handed over, so the copy can get its entries from nowhere but the stored
    // form.
    copy.m_keys = dict.m_keys;
    copy.m_values = dict.m_values;
    copy.OnAfterDeserialize();
    EXPECT_EQ(Entries(copy), Entries(dict));
    EXPECT_FALSE(copy.m_keys.has_value());
}

TEST(SerializableDictionaryTest, MapOperationsForwardToTheInnerMap) {
    StrStrDict dict;
    // CopyFrom stores with Set, so the repeated "a" overwrites, whereas Add below throws for a key
    // already present.
    dict.CopyFrom(std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "2"}, {"a", "3"}});
    EXPECT_EQ(Entries(dict), (std::vector<std::pair<std::string, std::string>>{{"a", "3"}, {"b", "2"}}));
    EXPECT_THROW(dict.Get("missing"), System::KeyNotFoundException);
    EXPECT_THROW(dict.Add("a", "again"), System::ArgumentException);
    std::string value;
    EXPECT_FALSE(dict.TryGetValue("missing", value));
    // The count is 1 and not 3 because CopyFrom clears the map first.
    dict.CopyFrom(std::map<std::string, std::string>{{"z", "9"}});
    EXPECT_EQ(dict.Count(), 1);
}

TEST(SerializableDictionaryTest, AdTypeTableIsFoundByNameAndLoadsFormatKeys) {
    using Internal::AdTypeTextDict;
    using Monetization::AdType;
    // The lookup text joins the type name and the "Ostrel.Core" given at registration; the result
    // must be the same TypeInfo object, compared by address.
    const System::TypeInfo* type =
        System::TypeInfo::GetType("Zorv.Ostrel.Tools.Internal.AdTypeTextDict, Ostrel.Core");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, &System::TypeOf<AdTypeTextDict>());

    Engine::Console::Capture console;
    // Key 1 appears twice, so "again" replaces "inter" while Inter keeps its place ahead of
    // Banner.
    System::Object loaded = Engine::AssetReader::Read(
        R"({"m_keys":[1,0,2,1],"m_values":["inter","banner","rewarded","again"]})", *type, "units.json");
    ASSERT_FALSE(loaded.IsNull());
    auto dict = loaded.As<AdTypeTextDict>();
    std::vector<std::pair<AdType, std::string>> entries;
    for (const auto& entry : *dict) entries.emplace_back(entry.Key, entry.Value);
    EXPECT_EQ(entries,
              (std::vector<std::pair<AdType, std::string>>{
                  {AdType::Inter, "again"}, {AdType::Banner, "banner"}, {AdType::Rewarded, "rewarded"}}));
}

TEST(SerializableHashSetTest, ArrayLoadsWithDuplicatesCollapsed) {
    SerializableHashSet<std::string> set;
    // The array is set by hand in place of an asset load; the second "x" is dropped, leaving two
    // elements to save.
    set.m_keys = std::vector<std::string>{"x", "x", "y"};
    set.OnAfterDeserialize();
    EXPECT_EQ(set.Count(), 2);
    EXPECT_FALSE(set.m_keys.has_value());
    set.OnBeforeSerialize();
    EXPECT_EQ(*set.m_keys, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
