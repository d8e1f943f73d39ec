// A test fixture for the JSON codec: one record with a field of every kind the codec reads and writes,
// with a derived record held in a base field and in an `Any` field. The round-trip tests and the typed
// fuzz target use it; nothing in the product does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/DateTime.h"
#include "runtime/Dictionary.h"
#include "runtime/HashSet.h"
#include "runtime/Object.h"
#include "runtime/Queue.h"
#include "runtime/Stack.h"
#include "runtime/TypeRegistration.h"
#include "runtime/Version.h"
#include "sdk/data/Array.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/JsonObjectType.h"
#include "sdk/data/StrStrDict.h"

namespace Zorv::Ostrel::Tools {

enum class JsonAllKindsMode : std::int32_t { First = 0, Second = 1, Third = 5 };
RT_ENUM(JsonAllKindsMode);

class JsonAllKindsRecord {
    RT_CLASS(JsonAllKindsRecord);

public:
    // A struct record held by value.
    struct Part {
        RT_STRUCT(Part);

    public:
        std::int32_t id;
        std::string label;
    };

    // The base of a field that may hold a derived record.
    class Node {
        RT_CLASS(Node);

    public:
        virtual ~Node() = default;
        std::string name;
    };

    class LeafNode : public Node {
        RT_CLASS(LeafNode);

    public:
        double weight = 0.0;
        std::vector<std::int32_t> marks;
    };

    bool flag = false;
    std::int8_t int8 = 0;
    std::uint8_t uint8 = 0;
    std::int16_t int16 = 0;
    std::uint16_t uint16 = 0;
    std::int32_t int32 = 0;
    std::uint32_t uint32 = 0;
    std::int64_t int64 = 0;
    std::uint64_t uint64 = 0;
    float single = 0.0f;
    double real = 0.0;
    std::string text;
    std::optional<std::string> optionalText;
    JsonAllKindsMode mode = JsonAllKindsMode::First;
    System::DateTime when;
    System::DateTime day;  // written as "yyyyMMdd"
    System::Version version;
    const System::TypeInfo* kind = nullptr;
    Engine::Vector2 vector2;
    Engine::Vector3 vector3;
    Engine::Vector4 vector4;
    Engine::Vector2Int vector2Int;
    Engine::Vector3Int vector3Int;
    Engine::Rect rect;
    Engine::Color color;
    Engine::Quaternion rotation;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> words;
    std::vector<Part> parts;
    std::vector<std::vector<double>> grid;
    Array<std::int32_t, 2> matrix;
    System::Dictionary<std::string, std::int32_t> counts;
    std::map<std::string, double> sorted;
    System::HashSet<std::string> tags;
    std::set<std::int32_t> ordered;
    System::Stack<std::int32_t> stack;
    System::Queue<std::string> queue;
    std::tuple<std::int32_t, std::string, double> triple;
    std::optional<std::int32_t> maybe;
    Part part;
    std::shared_ptr<Node> node;
    std::vector<std::shared_ptr<Node>> nodes;
    System::Object any;
    JsonObject tree;
    std::shared_ptr<Internal::StrStrDict> table;
};

}  // namespace Zorv::Ostrel::Tools
