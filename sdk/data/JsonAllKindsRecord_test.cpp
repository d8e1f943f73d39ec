// Seeded round trips of the all-kinds record through the typed writer and reader.
#include "sdk/testing/JsonAllKindsRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/Text.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/data/OstrelJsonUnsafeConverter.h"

namespace Zorv::Ostrel::Tools {
namespace {

using Record = JsonAllKindsRecord;

// Builds a Record from one seed, so with the same build the seed in a failure's trace is enough to
// make that record again. All values come from a single generator in the order of the calls, so
// adding, removing or moving a draw changes everything drawn after it.
class Maker {
public:
    explicit Maker(std::uint32_t seed) : _random(seed) {}

    // Joins two 32-bit draws. The cast comes before the shift because shifting a 32-bit value by
    // 32 would be undefined.
    std::uint64_t Bits() { return (static_cast<std::uint64_t>(_random()) << 32) | _random(); }
    // Gives 0 to bound - 1; bound must not be 0, as the modulo would divide by it.
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(_random() % bound); }
    bool Coin() { return (_random() & 1) != 0; }

    // Reads random bits as a double, which reaches very large, very small and negative values
    // alike, and draws again on NaN or infinity, for which JSON has no number. About half the
    // results are eighths of a 32-bit integer instead: 5 gives 0.625, and 16 gives the whole
    // number 2, so short and integral values are tried too.
    double Real() {
        for (;;) {
            const double value = std::bit_cast<double>(Bits());
            if (std::isfinite(value))
                return Coin() ? value : static_cast<double>(static_cast<std::int32_t>(_random())) / 8;
        }
    }
    // Random bits as in Real, without the eighths; NaN and infinity are drawn again.
    float Single() {
        for (;;) {
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(_random()));
            if (std::isfinite(value)) return value;
        }
    }

    // Gives 0 to 11 characters, so the empty string occurs. The letters mix plain ones with a
    // quote, a backslash and control characters, which JSON has to escape, and with characters of
    // two, three and four UTF-8 bytes.
    std::string Text() {
        static constexpr char32_t letters[] = {
            U'a',  U'Z',    U'0',    U' ',      U'"',      U'\\',     U'/',          U'\n',
            U'\t', U'\x01', U'\x7f', U'\u00e9', U'\u00a0', U'\u20ac', U'\U0001F600', U'\u3000'};
        std::string text;
        const std::uint32_t length = Below(12);
        for (std::uint32_t i = 0; i < length; ++i)
            System::Text::AppendCodePoint(text, letters[Below(std::size(letters))]);
        return text;
    }

    // The prefix keeps a key from being empty. With 20 numbers and a text that may be empty, keys
    // can repeat; sorted[Key()] then overwrites, and the map ends up smaller than the count drawn.
    std::string Key() { return "k" + std::to_string(Below(20)) + Text(); }

    // Gives null, a plain Node or a LeafNode behind a Node pointer, so the reader has to bring
    // back the object's real type and not just the declared one.
    std::shared_ptr<Record::Node> Node() {
        switch (Below(3)) {
            case 0:
                return nullptr;
            case 1: {
                auto node = std::make_shared<Record::Node>();
                node->name = Text();
                return node;
            }
            default: {
                auto leaf = std::make_shared<Record::LeafNode>();
                leaf->name = Text();
                leaf->weight = Real();
                // The count is drawn once, in the initializer, and then runs down. With Below in
                // the condition, each round would draw a new bound. The loops in Make work the
                // same way.
                for (std::uint32_t i = Below(4); i > 0; --i)
                    leaf->marks.push_back(static_cast<std::int32_t>(_random()));
                return leaf;
            }
        }
    }

    // Fills the record field by field, with empty containers, nulls and unset optionals among the
    // outcomes. matrix is not set and keeps its default.
    Record Make() {
        Record r;
        r.flag = Coin();
        // The casts of the integer fields keep the low bits, so the whole range of each type can
        // occur, its lowest and highest values included.
        r.int8 = static_cast<std::int8_t>(_random());
        r.uint8 = static_cast<std::uint8_t>(_random());
        r.int16 = static_cast<std::int16_t>(_random());
        r.uint16 = static_cast<std::uint16_t>(_random());
        r.int32 = static_cast<std::int32_t>(_random());
        r.uint32 = static_cast<std::uint32_t>(_random());
        r.int64 = static_cast<std::int64_t>(Bits());
        // The shift keeps the value below 2^63, so it also fits a signed 64-bit integer.
        r.uint64 = Bits() >> 1;
        r.single = Single();
        r.real = Real();
        r.text = Text();
        if (Coin()) r.optionalText = Text();
        r.mode = static_cast<JsonAllKindsMode>(Below(7));
        // The modulo keeps the ticks between 0 and MaxTicks - 1, within the range of a DateTime.
        const std::int64_t ticks =
            static_cast<std::int64_t>(Bits() % static_cast<std::uint64_t>(System::DateTime::MaxTicks));
        r.when =
            System::DateTime(ticks, Coin() ? System::DateTimeKind::Utc : System::DateTimeKind::Unspecified);
        // Days stop at 28, so any year and month drawn makes a valid date, February included.
        r.day = System::DateTime(1 + static_cast<int>(Below(9999)), 1 + static_cast<int>(Below(12)),
                                 1 + static_cast<int>(Below(28)));
        // Versions of two, three and four parts are all tried, since the number of parts has to
        // survive as well.
        switch (Below(3)) {
            case 0:
                r.version = System::Version(static_cast<int>(Below(100)), static_cast<int>(Below(100)));
                break;
            case 1:
                r.version = System::Version(static_cast<int>(Below(100)), static_cast<int>(Below(100)),
                                            static_cast<int>(Below(100)));
                break;
            default:
                r.version = System::Version(1, 2, static_cast<int>(Below(100)), static_cast<int>(Below(100)));
        }
        // No type, the record's own type, a built-in one and a nested one.
        const System::TypeInfo* kinds[] = {nullptr, &System::TypeOf<Record>(),
                                           &System::TypeOf<std::int32_t>(),
                                           &System::TypeOf<Record::LeafNode>()};
        r.kind = kinds[Below(4)];
        r.vector2 = {Single(), Single()};
        r.vector3 = {Single(), Single(), Single()};
        r.vector4 = {Single(), Single(), Single(), Single()};
        r.vector2Int = {static_cast<int>(_random()), static_cast<int>(_random())};
        r.vector3Int = {static_cast<int>(_random()), static_cast<int>(_random()),
                        static_cast<int>(_random())};
        r.rect = {Single(), Single(), Single(), Single()};
        // hex has to stay a form that ParseHtml accepts, because its result is dereferenced: eight
        // digits, plus the NUL that makes nine chars.
        char hex[9];
        static constexpr char digits[] = "0123456789abcdef";
        for (int i = 0; i < 8; ++i) hex[i] = digits[Below(16)];
        hex[8] = '\0';
        r.color = *Engine::Color::ParseHtml(hex);
        r.rotation = {Single(), Single(), Single(), Single()};
        for (std::uint32_t i = Below(5); i > 0; --i)
            r.numbers.push_back(static_cast<std::int32_t>(_random()));
        for (std::uint32_t i = Below(4); i > 0; --i) r.words.push_back(Text());
        for (std::uint32_t i = Below(3); i > 0; --i)
            r.parts.push_back({static_cast<std::int32_t>(_random()), Text()});
        // Up to two rows of zero to two cells each, so empty rows and rows of unequal length
        // occur.
        for (std::uint32_t i = Below(3); i > 0; --i) {
            r.grid.emplace_back();
            for (std::uint32_t j = Below(3); j > 0; --j) r.grid.back().push_back(Real());
        }
        for (std::uint32_t i = Below(5); i > 0; --i)
            r.counts.Set(Key(), static_cast<std::int32_t>(_random()));
        // More than one entry is needed so that another one remains beside the freed slot and the
        // order can show.
        if (r.counts.Count() > 1 && Coin()) {
            // A freed slot is reused by the next insert; the written order follows.
            r.counts.Remove(r.counts.begin()->Key);
            // Keys from Key() start with "k", so a "late" key is a real insert and never
            // overwrites one of them.
            r.counts.Set("late" + Text(), 1);
        }
        for (std::uint32_t i = Below(4); i > 0; --i) r.sorted[Key()] = Real();
        for (std::uint32_t i = Below(4); i > 0; --i) r.tags.Add(Key());
        for (std::uint32_t i = Below(4); i > 0; --i) r.ordered.insert(static_cast<std::int32_t>(_random()));
        for (std::uint32_t i = Below(4); i > 0; --i) r.stack.Push(static_cast<std::int32_t>(_random()));
        for (std::uint32_t i = Below(4); i > 0; --i) r.queue.Enqueue(Text());
        r.triple = {static_cast<std::int32_t>(_random()), Text(), Real()};
        if (Coin()) r.maybe = static_cast<std::int32_t>(_random());
        r.part = {static_cast<std::int32_t>(_random()), Text()};
        r.node = Node();
        for (std::uint32_t i = Below(4); i > 0; --i) r.nodes.push_back(Node());
        // any stays null, or holds a 64-bit integer, a string or a record; ExpectSame compares the
        // record case in its own way.
        switch (Below(4)) {
            case 0:
                break;
            case 1:
                r.any = System::Object(static_cast<std::int64_t>(Bits()));
                break;
            case 2:
                r.any = System::Object(Text());
                break;
            default: {
                auto leaf = std::make_shared<Record::LeafNode>();
                leaf->name = Text();
                leaf->weight = Real();
                // Boxed as a pointer to the base, which is the type ExpectSame asks for with
                // As<Record::Node>.
                r.any = System::Object(std::shared_ptr<Record::Node>(leaf));
            }
        }
        // The tree has a "__type" member of its own, which is plain data here and has to come back
        // like any other member.
        if (Coin())
            r.tree = OstrelJson::Deserialize(R"({"a":[1,2.5,"x",null,True],"b":{},"__type":{"n":1}})");
        // Null and a table without entries are different outcomes, and ExpectSame tells them
        // apart.
        if (Coin()) {
            r.table = std::make_shared<Internal::StrStrDict>();
            for (std::uint32_t i = Below(3); i > 0; --i) r.table->Set(Key(), Text());
        }
        return r;
    }

private:
    std::mt19937 _random;
};

// Bit for bit, except that -0 reads back as 0 (the writer gives "-0", which is an integer).
template <class F>
bool SameReal(F a, F b) {
    // 0.0 == -0.0 holds although their sign bits differ, so this first test lets zeros through.
    // Other values are compared as the unsigned integer of F's size: 32 bits for float, 64 for
    // double.
    return (a == 0 && b == 0) ||
           std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(a) ==
               std::bit_cast<std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>>(b);
}

// Turns a container into a list of strings in the order it is walked, so comparing two lists
// checks the order as well as the content and prints readable entries on failure.
template <class A, class B>
std::vector<std::string> Entries(const A& a, const B& describe) {
    std::vector<std::string> out;
    for (const auto& item : a) out.push_back(describe(item));
    return out;
}

void ExpectSameNode(const std::shared_ptr<Record::Node>& expected,
                    const std::shared_ptr<Record::Node>& actual) {
    // Passes only if both are null or neither is, so the null check on expected below covers
    // actual too. The leaf check further down works the same way.
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected) return;
    EXPECT_EQ(expected->name, actual->name);
    const auto expectedLeaf = std::dynamic_pointer_cast<Record::LeafNode>(expected);
    const auto actualLeaf = std::dynamic_pointer_cast<Record::LeafNode>(actual);
    ASSERT_EQ(expectedLeaf == nullptr, actualLeaf == nullptr);
    if (!expectedLeaf) return;
    EXPECT_TRUE(SameReal(expectedLeaf->weight, actualLeaf->weight));
    EXPECT_EQ(expectedLeaf->marks, actualLeaf->marks);
}

// Compares e, the expected record, with a, the one read back. A failed ASSERT leaves only this
// function and not the test, so callers that go on have to look for failures themselves.
void ExpectSame(const Record& e, const Record& a) {
    EXPECT_EQ(e.flag, a.flag);
    EXPECT_EQ(e.int8, a.int8);
    EXPECT_EQ(e.uint8, a.uint8);
    EXPECT_EQ(e.int16, a.int16);
    EXPECT_EQ(e.uint16, a.uint16);
    EXPECT_EQ(e.int32, a.int32);
    EXPECT_EQ(e.uint32, a.uint32);
    EXPECT_EQ(e.int64, a.int64);
    EXPECT_EQ(e.uint64, a.uint64);
    EXPECT_TRUE(SameReal(e.single, a.single)) << e.single << " " << a.single;
    EXPECT_TRUE(SameReal(e.real, a.real)) << e.real << " " << a.real;
    EXPECT_EQ(e.text, a.text);
    EXPECT_EQ(e.optionalText, a.optionalText);
    EXPECT_EQ(e.mode, a.mode);
    // Ticks and kind are checked apart, so a time that comes back with the wrong kind is noticed.
    EXPECT_EQ(e.when.Ticks(), a.when.Ticks());
    EXPECT_EQ(e.when.Kind(), a.when.Kind());
    EXPECT_EQ(e.day, a.day);
    EXPECT_EQ(e.version, a.version);
    EXPECT_EQ(e.kind, a.kind);
    EXPECT_EQ(e.vector2, a.vector2);
    EXPECT_EQ(e.vector3, a.vector3);
    EXPECT_EQ(e.vector4, a.vector4);
    EXPECT_EQ(e.vector2Int, a.vector2Int);
    EXPECT_EQ(e.vector3Int, a.vector3Int);
    EXPECT_EQ(e.rect, a.rect);
    EXPECT_EQ(e.color, a.color);
    EXPECT_EQ(e.rotation, a.rotation);
    EXPECT_EQ(e.numbers, a.numbers);
    EXPECT_EQ(e.words, a.words);
    // Has to be an ASSERT: the loop indexes both vectors by e's size and would run past the end of
    // a shorter a.parts.
    ASSERT_EQ(e.parts.size(), a.parts.size());
    for (std::size_t i = 0; i < e.parts.size(); ++i) {
        EXPECT_EQ(e.parts[i].id, a.parts[i].id);
        EXPECT_EQ(e.parts[i].label, a.parts[i].label);
    }
    ASSERT_EQ(e.grid.size(), a.grid.size());
    for (std::size_t i = 0; i < e.grid.size(); ++i) {
        ASSERT_EQ(e.grid[i].size(), a.grid[i].size());
        for (std::size_t j = 0; j < e.grid[i].size(); ++j) EXPECT_TRUE(SameReal(e.grid[i][j], a.grid[i][j]));
    }
    // Make leaves matrix alone, so this checks that the default value comes back.
    EXPECT_EQ(e.matrix, a.matrix);
    const auto pair = [](const auto& entry) { return entry.Key + "=" + std::to_string(entry.Value); };
    // Compared as lists, so the order of the entries has to survive, also after a freed slot was
    // used again.
    EXPECT_EQ(Entries(e.counts, pair), Entries(a.counts, pair));
    // With equal sizes, finding each of e's keys in a means that the keys are the same. The maps
    // are not compared with == because the values need SameReal.
    EXPECT_EQ(e.sorted.size(), a.sorted.size());
    for (const auto& [key, value] : e.sorted)
        EXPECT_TRUE(a.sorted.count(key) && SameReal(value, a.sorted.at(key)));
    const auto same = [](const auto& item) { return std::string(item); };
    EXPECT_EQ(Entries(e.tags, same), Entries(a.tags, same));
    EXPECT_EQ(e.ordered, a.ordered);
    EXPECT_EQ(e.stack.ToArray(), a.stack.ToArray());
    EXPECT_EQ(e.queue.ToArray(), a.queue.ToArray());
    EXPECT_EQ(std::get<0>(e.triple), std::get<0>(a.triple));
    EXPECT_EQ(std::get<1>(e.triple), std::get<1>(a.triple));
    EXPECT_TRUE(SameReal(std::get<2>(e.triple), std::get<2>(a.triple)));
    EXPECT_EQ(e.maybe, a.maybe);
    EXPECT_EQ(e.part.id, a.part.id);
    EXPECT_EQ(e.part.label, a.part.label);
    ExpectSameNode(e.node, a.node);
    ASSERT_EQ(e.nodes.size(), a.nodes.size());
    for (std::size_t i = 0; i < e.nodes.size(); ++i) ExpectSameNode(e.nodes[i], a.nodes[i]);
    // An Any field reads back as the raw value: numbers as 64-bit integers, records as their tree.
    if (e.any.IsNull() || e.any.Is<std::int64_t>() || e.any.Is<std::string>()) {
        EXPECT_EQ(OstrelJson::Serialize(e.any), OstrelJson::Serialize(a.any));
    } else {
        // Guards the Unbox below, which needs any to hold a JsonObject.
        ASSERT_TRUE(a.any.Is<JsonObject>());
        const JsonObject& tree = a.any.Unbox<JsonObject>();
        // The type member names the object's real type, LeafNode, although it was boxed as a
        // pointer to Node.
        EXPECT_EQ(tree.DictValue()->Get("__type").DictValue()->Get("n").ToString(),
                  "Zorv.Ostrel.Tools.JsonAllKindsRecord+LeafNode");
        EXPECT_EQ(tree.DictValue()->Get("name").ToString(), e.any.As<Record::Node>()->name);
    }
    // Trees are compared by the text they write.
    EXPECT_EQ(OstrelJson::Serialize(e.tree), OstrelJson::Serialize(a.tree));
    ASSERT_EQ(e.table == nullptr, a.table == nullptr);
    if (e.table) {
        const auto text = [](const auto& entry) { return entry.Key + "=" + entry.Value; };
        EXPECT_EQ(Entries(*e.table, text), Entries(*a.table, text));
    }
}

TEST(JsonAllKindsRecordTest, RandomRecordsSurviveWriteThenRead) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const Record original = Maker(seed).Make();
        const std::string written = OstrelJson::Serialize(original);
        const auto read = OstrelJson::Deserialize<std::shared_ptr<Record>>(written);
        ASSERT_NE(read, nullptr) << written;
        ExpectSame(original, *read);
        // ExpectSame may have returned early, so the failure is looked up here. The first bad seed
        // ends the test and shows its text, instead of repeating the same fault for up to 300
        // seeds.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << written;
            return;
        }
    }
}

TEST(JsonAllKindsRecordTest, ReadingWhatWasWrittenWritesTheSameText) {
    std::cout << "note: the writer does not write boxed JsonObject trees; Any fields hold no records here\n";
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        Record original = Maker(seed).Make();
        const std::string written = OstrelJson::Serialize(original);
        const std::string again =
            OstrelJson::Serialize(*OstrelJson::Deserialize<std::shared_ptr<Record>>(written));
        // Comparing the text also covers member order and number format, which the comparison by
        // value in ExpectSame does not see.
        ASSERT_EQ(written, again);
        // Prettify may add space only between tokens and Uglify may take away only that; the
        // random strings hold spaces of their own, which have to stay.
        EXPECT_EQ(OstrelJson::Uglify(OstrelJson::Prettify(written)), written);
    }
}

TEST(JsonAllKindsRecordTest, TypeMemberOnlyWhereABaseIsDeclared) {
    Record record;
    record.node = std::make_shared<Record::LeafNode>();
    record.any = System::Object(std::shared_ptr<Record::Node>(std::make_shared<Record::LeafNode>()));
    const std::string written = OstrelJson::Serialize(record);
    // Left without the object's closing brace because name and the other members follow. A match
    // also requires "__type" to be the first member.
    const std::string typeMember = R"({"__type":{"n":"Zorv.Ostrel.Tools.JsonAllKindsRecord+LeafNode"})";
    EXPECT_NE(written.find(R"("node":)" + typeMember), std::string::npos) << written;
    EXPECT_NE(written.find(R"("any":)" + typeMember), std::string::npos) << written;
    const Record::LeafNode top;
    // At the top level no type member is written, even though the pointer's type is Node and the
    // object is a LeafNode.
    EXPECT_EQ(OstrelJson::Serialize(std::shared_ptr<Record::Node>(std::make_shared<Record::LeafNode>()))
                  .find("__type"),
              std::string::npos);
}

TEST(JsonAllKindsRecordTest, ConvertToCopiesMemberByMember) {
    Record record = Maker(7).Make();
    const auto copy = OstrelJson::ConvertTo<std::shared_ptr<Record>>(record);
    ASSERT_NE(copy, nullptr);
    ExpectSame(record, *copy);
    // A target of another type is no error: nothing in the record fills Part's id, so it stays 0.
    const auto part = OstrelJson::ConvertTo<Record::Part>(record);
    EXPECT_EQ(part.id, 0);
    // A null pointer converts to null and not to an empty record.
    EXPECT_EQ(OstrelJson::ConvertTo<std::shared_ptr<Record>>(std::shared_ptr<Record>()), nullptr);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
