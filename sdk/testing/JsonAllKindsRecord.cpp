/*
 * Registers the fixture record, its nested types and its enum with the runtime type system, which
 * gives reflection their names and fields. Registration is by hand: a field added to the header
 * needs its own line here, and each record type carries JsonSerializable itself, the derived one
 * included.
 */
#include "sdk/testing/JsonAllKindsRecord.h"

#include "runtime/Enum.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Tools {

RT_DEFINE_ENUM(JsonAllKindsMode, "Zorv.Ostrel.Tools.JsonAllKindsMode", "Ostrel.Core") {
    RT_ENUM_MEMBER(First);
    RT_ENUM_MEMBER(Second);
    // Third is 5, not 2, so a member's number and its position in this list differ.
    RT_ENUM_MEMBER(Third);
}

RT_DEFINE_TYPE(JsonAllKindsRecord::Part, "Zorv.Ostrel.Tools.JsonAllKindsRecord+Part", "Ostrel.Core") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(id);
    RT_FIELD(label);
}

RT_DEFINE_TYPE(JsonAllKindsRecord::Node, "Zorv.Ostrel.Tools.JsonAllKindsRecord+Node", "Ostrel.Core") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(name);
}

RT_DEFINE_TYPE(JsonAllKindsRecord::LeafNode, "Zorv.Ostrel.Tools.JsonAllKindsRecord+LeafNode", "Ostrel.Core") {
    // Links the leaf to Node, where name is registered; only the leaf's own two fields are listed
    // here.
    type.Base<JsonAllKindsRecord::Node>().Attribute(JsonSerializable{});
    RT_FIELD(weight);
    RT_FIELD(marks);
}

RT_DEFINE_TYPE(JsonAllKindsRecord, "Zorv.Ostrel.Tools.JsonAllKindsRecord", "Ostrel.Core") {
    type.Attribute(JsonSerializable{});
    RT_FIELD(flag);
    RT_FIELD(int8);
    RT_FIELD(uint8);
    RT_FIELD(int16);
    RT_FIELD(uint16);
    RT_FIELD(int32);
    RT_FIELD(uint32);
    RT_FIELD(int64);
    RT_FIELD(uint64);
    RT_FIELD(single);
    RT_FIELD(real);
    RT_FIELD(text);
    RT_FIELD(optionalText);
    RT_FIELD(mode);
    RT_FIELD(when);
    // Unlike when, which has the same type, this field has its own format: 5 March 2024 becomes
    // 20240305, with no time of day.
    RT_FIELD(day).Attribute(JsonDate{"yyyyMMdd"});
    RT_FIELD(version);
    RT_FIELD(kind);
    RT_FIELD(vector2);
    RT_FIELD(vector3);
    RT_FIELD(vector4);
    RT_FIELD(vector2Int);
    RT_FIELD(vector3Int);
    RT_FIELD(rect);
    RT_FIELD(color);
    RT_FIELD(rotation);
    RT_FIELD(numbers);
    RT_FIELD(words);
    RT_FIELD(parts);
    RT_FIELD(grid);
    RT_FIELD(matrix);
    RT_FIELD(counts);
    RT_FIELD(sorted);
    RT_FIELD(tags);
    RT_FIELD(ordered);
    RT_FIELD(stack);
    RT_FIELD(queue);
    RT_FIELD(triple);
    RT_FIELD(maybe);
    RT_FIELD(part);
    RT_FIELD(node);
    RT_FIELD(nodes);
    RT_FIELD(any);
    RT_FIELD(tree);
    RT_FIELD(table);
}

}  // namespace Zorv::Ostrel::Tools
