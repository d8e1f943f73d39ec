// Asset text from outside: any bytes read into a record with every kind of field the asset reader fills.
// Nothing may crash; a result is either a filled record or null with exactly one error line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetNameReference.h"
#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace FuzzAssets {

// A 16-bit enum with a negative member and a gap: 1 and 2 fit the type but have no name.
enum class Shade : std::int16_t { Dark = -1, Plain = 0, Bright = 3 };
RT_ENUM(Shade);

// A value type built from a single string. The default constructor skips the check, so a Record
// starts with an empty icon, while the string constructor refuses an empty name.
struct SpriteName {
    RT_STRUCT(SpriteName);
    SpriteName() = default;
    explicit SpriteName(std::string value) : name(std::move(value)) {
        // Tests the member, not the parameter, because value has already been moved from at this
        // point.
        if (name.empty()) throw System::ArgumentException("empty sprite name", "name");
    }
    std::string name;
};

struct Cell {
    RT_STRUCT(Cell);
    int row = 0;
    int column = 0;
};

class Tile {
    RT_CLASS(Tile);

public:
    std::string letter;
    std::uint8_t score = 0;
    std::vector<Cell> path;
    void OnAfterDeserialize() {
        // Lets a callback fail in the middle of a read: a tile with score 13 throws, one with 12
        // or 14 does not. The entry point still accepts only its two outcomes.
        if (score == 13) throw System::InvalidOperationException("unlucky tile");
    }
};

// Each field except loads has an RT_FIELD line in the type definition below; keep the two lists in
// step when adding a kind of field.
class Record {
    RT_CLASS(Record);

public:
    bool flag = false;
    std::int8_t tiny = 0;
    std::uint8_t octet = 0;
    std::int16_t shortNumber = 0;
    std::uint16_t ushortNumber = 0;
    std::int32_t count = 0;
    std::uint32_t ucount = 0;
    std::int64_t big = 0;
    std::uint64_t ubig = 0;
    float ratio = 0;
    double precise = 0;
    char32_t letter = 0;
    std::string title;
    Shade shade = Shade::Plain;
    SpriteName icon;
    Cell origin;
    std::shared_ptr<Tile> tile;
    // A record inside a record, so the input decides how deep the nesting goes.
    std::shared_ptr<Record> child;
    std::vector<int> numbers;
    std::vector<std::shared_ptr<Tile>> tiles;
    std::vector<std::vector<std::string>> grid;
    std::vector<SpriteName> sprites;
    std::vector<Shade> shades;
    std::optional<double> limit;
    // Not registered with RT_FIELD, so it is no declared field for the text to fill and changes
    // only through OnAfterDeserialize.
    int loads = 0;
    // Counts instead of setting a flag, so that a second call on the same record shows up as 2.
    void OnAfterDeserialize() { ++loads; }
};

RT_DEFINE_ENUM(Shade, "FuzzAssets.Shade", "Fuzz.Assets") {
    RT_ENUM_MEMBER(Dark);
    RT_ENUM_MEMBER(Plain);
    RT_ENUM_MEMBER(Bright);
}
RT_DEFINE_TYPE(SpriteName, "FuzzAssets.SpriteName", "Fuzz.Assets") {
    type.Attribute(Engine::AssetNameReference{});
    // The name has no RT_FIELD line; this constructor is the registered way in, and with it comes
    // the check for an empty name.
    type.Constructor<std::string>({"name"});
}
RT_DEFINE_TYPE(Cell, "FuzzAssets.Cell", "Fuzz.Assets") {
    RT_FIELD(row);
    RT_FIELD(column);
}
RT_DEFINE_TYPE(Tile, "FuzzAssets.Tile", "Fuzz.Assets") {
    RT_FIELD(letter);
    RT_FIELD(score);
    RT_FIELD(path);
    RT_METHOD_INFO(OnAfterDeserialize);
}
RT_DEFINE_TYPE(Record, "FuzzAssets.Record", "Fuzz.Assets") {
    RT_FIELD(flag);
    RT_FIELD(tiny);
    RT_FIELD(octet);
    RT_FIELD(shortNumber);
    RT_FIELD(ushortNumber);
    RT_FIELD(count);
    RT_FIELD(ucount);
    RT_FIELD(big);
    RT_FIELD(ubig);
    RT_FIELD(ratio);
    RT_FIELD(precise);
    RT_FIELD(letter);
    RT_FIELD(title);
    RT_FIELD(shade);
    RT_FIELD(icon);
    RT_FIELD(origin);
    RT_FIELD(tile);
    RT_FIELD(child);
    RT_FIELD(numbers);
    RT_FIELD(tiles);
    RT_FIELD(grid);
    RT_FIELD(sprites);
    RT_FIELD(shades);
    RT_FIELD(limit);
    RT_METHOD_INFO(OnAfterDeserialize);
}

}  // namespace FuzzAssets

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Held for the whole run: error lines are expected and would only slow the fuzzer down.
    static Engine::Console::Capture* const quiet = new Engine::Console::Capture();
    // Drops the lines left by the previous input; otherwise the count below would include them and
    // abort on a good read.
    quiet->Clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    System::Object result =
        Engine::AssetReader::Read(text, System::TypeOf<FuzzAssets::Record>(), "fuzz.json");
    const std::size_t errors = quiet->ErrorLines().size();
    // The expected number of errors depends on the result: null with no error or with two aborts,
    // and so does a record that comes with even one.
    if (result.IsNull() ? errors != 1 : errors != 0) std::abort();
    // 0 would mean the callback was skipped and 2 that it ran twice. Only the outermost record is
    // checked, not its children.
    if (!result.IsNull() && result.As<FuzzAssets::Record>()->loads != 1) std::abort();
    return 0;
}
