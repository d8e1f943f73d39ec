#include "sdk/data/JsonArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "runtime/Exception.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::JsonObject;
using Zorv::Ostrel::Tools::OstrelJson;
using Kind = JsonObject::ValueKind;

// The same tree rebuilt from scratch on the heap through the public constructors: nothing of it lives in
// an arena, so it writes as any tree built in code does.
JsonObject HeapCopy(const JsonObject& value) {
    if (value.Kind() == Kind::Array) {
        JsonObject::Array items;
        for (const JsonObject& item : *value.ArrayValue()) items.push_back(HeapCopy(item));
        return JsonObject(std::move(items));
    }
    if (value.Kind() == Kind::Object) {
        JsonObject::Map members;
        for (const auto& [key, member] : *value.DictValue()) members.Add(key, HeapCopy(member));
        return JsonObject(std::move(members));
    }
    return value;
}

std::string Write(const JsonObject& value) { return OstrelJson::Serialize(value); }

TEST(JsonArena, ParsedTreesWriteTheSameTextAsTreesBuiltInCode) {
    struct Case {
        const char* input;
        const char* written;
    };
    const Case cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {"[[],{},[[]],{\"a\":{}}]", "[[],{},[[]],{\"a\":{}}]"},
        {R"({"a":1,"b":[true,false,null],"c":"x"})", R"({"a":1,"b":[True,False,null],"c":"x"})"},
        {R"({"a":1,"b":0,"a":2})", R"({"a":2,"b":0})"},
        {R"([1.5,-2,"\u00e9\n",{"k":[{"m":[]}]}])", R"([1.5,-2,"\u00e9\n",{"k":[{"m":[]}]}])"},
        {"[1,,2,]", "[1,2]"},
        {R"({"ab":"cdefghi","k\"q":"a\\b","\u00e9t\u00e9":"1234567","\t":"\u0001x"})",
         R"({"ab":"cdefghi","k\"q":"a\\b","\u00e9t\u00e9":"1234567","\t":"\u0001x"})"},
        {R"([{"a" 1},2])", "[null,1,null,2]"},
        {R"({"nested":{"a":{"b":{"c":[1,[2,[3]]]}}}})", R"({"nested":{"a":{"b":{"c":[1,[2,[3]]]}}}})"},
        {R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10})",
         R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10})"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.input);
        const JsonObject parsed = OstrelJson::Deserialize(item.input);
        EXPECT_EQ(Write(parsed), item.written);
        EXPECT_EQ(Write(HeapCopy(parsed)), item.written);
    }
}

TEST(JsonArena, ChildHandlesOutliveTheirDocument) {
    JsonObject root = OstrelJson::Deserialize(
        R"({"list":[1,"a text longer than the short form",{"deep":[3,"x"]}],"map":{"k":"v"}})");
    const JsonObject::MapHandle members = root.DictValue();
    const JsonObject::ArrayHandle list = members->Get("list").ArrayValue();
    const JsonObject::MapHandle map = members->Get("map").DictValue();
    const JsonObject deep = (*list)[2].DictValue()->Get("deep");
    JsonObject::Array movedItems = std::move(*deep.ArrayValue());
    root = JsonObject();
    // The last handles of the document now live outside it, and reads, writes and edits go on.
    EXPECT_EQ((*list)[1].ToString(), "a text longer than the short form");
    EXPECT_EQ(Write(JsonObject(list)), R"([1,"a text longer than the short form",{"deep":[]}])");
    list->push_back(JsonObject("added"));
    list->erase(list->begin());
    map->Set("k2", JsonObject(std::int64_t{2}));
    EXPECT_EQ(Write(JsonObject(map)), R"({"k":"v","k2":2})");
    EXPECT_EQ(Write(JsonObject(JsonObject::Array(movedItems))), R"([3,"x"])");
    EXPECT_EQ(Write(deep), "[]");
    // Growing past its parsed elements takes the heap; the elements it moves stay readable.
    movedItems.push_back(JsonObject(true));
    EXPECT_EQ(Write(JsonObject(std::move(movedItems))), R"([3,"x",True])");
}

TEST(JsonArena, HandlesMoveAndCopyAcrossDocuments) {
    JsonObject first = OstrelJson::Deserialize(R"({"a":[1,2,3],"o":{"x":"first"}})");
    JsonObject second = OstrelJson::Deserialize(R"({"b":["p","q"],"o":{"y":"second"}})");
    JsonObject::MapHandle firstMembers = first.DictValue();
    const JsonObject::MapHandle secondMembers = second.DictValue();
    JsonObject::Array& firstList = *firstMembers->Get("a").ArrayValue();
    JsonObject::Array& secondList = *secondMembers->Get("b").ArrayValue();

    // A handle of the first document stored in the second, then the first one dropped.
    secondMembers->Set("fromFirst", firstMembers->Get("o"));
    // Swapping and moving element runs between the documents' arrays, and copying one over another.
    JsonObject::Array copied = secondList;
    std::swap(firstList, secondList);
    JsonObject::Array movedFromFirst = std::move(secondList);
    secondList = copied;
    firstMembers->Set("list", JsonObject(std::move(movedFromFirst)));
    EXPECT_EQ(Write(first), R"({"a":["p","q"],"o":{"x":"first"},"list":[1,2,3]})");
    // The first document gone, what the second took from it stays.
    first = JsonObject();
    firstMembers.reset();
    EXPECT_EQ(Write(second), R"({"b":["p","q"],"o":{"y":"second"},"fromFirst":{"x":"first"}})");
    second = JsonObject();
    EXPECT_EQ(Write(secondMembers->Get("fromFirst")), R"({"x":"first"})");
}

TEST(JsonArena, ObjectsAndArraysTakeEditsAfterTheParse) {
    JsonObject root = OstrelJson::Deserialize(R"({"a":1,"b":2,"c":[1,2]})");
    JsonObject::Map& members = *root.DictValue();
    // Past the three slots placed behind the object, growth moves its pairs into storage of its own.
    for (int index = 0; index < 20; ++index) {
        members.Set("n" + std::to_string(index), JsonObject(std::int64_t{index}));
    }
    EXPECT_TRUE(members.Remove("b"));
    members.Set("b", JsonObject("back"));
    EXPECT_TRUE(members.Remove("n0"));
    JsonObject::Array& items = *members.Get("c").ArrayValue();
    items.insert(items.begin(), JsonObject(std::int64_t{0}));
    items.push_back(OstrelJson::Deserialize(R"({"late":[4]})"));
    items.erase(items.begin() + 1);
    std::string expected = R"({"a":1,"b":"back","c":[0,2,{"late":[4]}])";
    for (int index = 1; index < 20; ++index) {
        expected += ",\"n" + std::to_string(index) + "\":" + std::to_string(index);
    }
    expected += "}";
    // "b" came back into its own freed slot, as the dictionary reuses slots.
    EXPECT_EQ(Write(root), expected);
    members.Clear();
    EXPECT_EQ(Write(root), "{}");
}

TEST(JsonArena, DeepNestingAndErrorsFreeTheirArena) {
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    JsonObject root = OstrelJson::Deserialize(deepest);
    JsonObject innermost = root;
    for (int level = 1; level < 512; ++level) innermost = (*innermost.ArrayValue())[0];
    root = JsonObject();
    EXPECT_EQ(Write(innermost), "[]");
    EXPECT_THROW((void)OstrelJson::Deserialize(std::string(513, '[') + std::string(513, ']')),
                 System::FormatException);
    // A text that ends inside its containers fails after some were built; under the sanitizers a leak
    // or a double free of what they held shows.
    EXPECT_THROW((void)OstrelJson::Deserialize(R"({"a":[1,{"b":[2,3]},"a text that is not short",{"c":)"),
                 System::FormatException);
}

TEST(JsonArena, LargeDocumentsSpanSeveralChunks) {
    // Far more container memory than text: the arena's first guess is outgrown several times.
    std::string text = "[";
    for (int index = 0; index < 20000; ++index) {
        if (index > 0) text += ',';
        text += R"({"i":)" + std::to_string(index) + R"(,"l":[[],{}],"t":"row )" + std::to_string(index) +
                R"( with a long text"})";
    }
    text += "]";
    JsonObject root = OstrelJson::Deserialize(text);
    const JsonObject::ArrayHandle rows = root.ArrayValue();
    ASSERT_EQ(rows->size(), 20000u);
    const JsonObject firstRow = rows->front();
    const JsonObject lastRow = rows->back();
    EXPECT_EQ(Write(root), Write(HeapCopy(root)));
    EXPECT_EQ(Write(root), text);
    root = JsonObject();
    rows->clear();
    EXPECT_EQ(Write(firstRow), R"({"i":0,"l":[[],{}],"t":"row 0 with a long text"})");
    EXPECT_EQ(Write(lastRow), R"({"i":19999,"l":[[],{}],"t":"row 19999 with a long text"})");
}

}  // namespace
