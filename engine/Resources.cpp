#include "engine/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "engine/AssetReader.h"
#include "engine/Console.h"
#include "engine/DataObject.h"
#include "engine/ResourcePath.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/audio/AudioClip.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace Engine {
namespace {

std::unordered_map<std::string, System::Object>& Cache() {
    static std::unordered_map<std::string, System::Object> cache;
    return cache;
}

// Data objects being read right now, so an asset that names itself (directly or round about) is refused
// rather than read forever.
std::vector<std::string>& Loading() {
    static std::vector<std::string> loading;
    return loading;
}

DataObject* AsDataObject(const System::Object& record) {
    return static_cast<DataObject*>(record.DataAs(System::TypeOf<DataObject>()));
}

bool IsDataObjectType(const System::TypeInfo& type) {
    return type.Kind() == System::TypeKind::Class && type.IsSubclassOf(System::TypeOf<DataObject>());
}

// Loaded sprites and clips by name; a null entry remembers a failure, so it is reported once.
template <class T>
std::unordered_map<std::string, std::shared_ptr<T>>& Loaded() {
    static std::unordered_map<std::string, std::shared_ptr<T>> loaded;
    return loaded;
}

constexpr std::uintmax_t kMaxPictureBytes = 64u << 20;
constexpr std::uintmax_t kMaxSoundBytes = 256u << 20;
constexpr std::uintmax_t kMaxSidecarBytes = 16u << 10;
constexpr int kMaxSidecarDepth = 8;

// The whole file, or false with the reason.
bool ReadBounded(const std::filesystem::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes,
                 std::string& whyNot) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        whyNot = "it cannot be read";
        return false;
    }
    if (size > limit) {
        whyNot = "it is larger than " + std::to_string(limit >> 10) + " KiB";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        whyNot = "it cannot be read";
        return false;
    }
    return true;
}

// Brackets nest no deeper than `limit` (strings skipped), so parsing and freeing stay shallow.
bool NestsWithin(const std::vector<std::uint8_t>& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i]);
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool IsNonNegativeNumber(const nlohmann::json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0.0;
}

// Border and pixelsPerUnit from the sidecar; what cannot be read keeps its default, with one warning.
void ReadSidecar(const std::filesystem::path& path, const std::string& shownName, Vector4& border,
                 float& pixelsPerUnit) {
    std::vector<std::uint8_t> bytes;
    std::string whyNot;
    const auto warn = [&](const std::string& reason) {
        Console::Warning("Sprite \"" + shownName + "\": " + path.string() +
                         " ignored in part or whole: " + reason);
    };
    if (!ReadBounded(path, kMaxSidecarBytes, bytes, whyNot)) return warn(whyNot);
    if (!NestsWithin(bytes, kMaxSidecarDepth)) return warn("it nests too deeply");
    const nlohmann::json sidecar = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (sidecar.is_discarded() || !sidecar.is_object()) return warn("it is not a JSON object");
    std::vector<std::string> problems;
    if (auto found = sidecar.find("border"); found != sidecar.end()) {
        const nlohmann::json& value = *found;
        if (value.is_array() && value.size() == 4 &&
            std::all_of(value.begin(), value.end(), IsNonNegativeNumber)) {
            border = Vector4{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                             value[3].get<float>()};
        } else {
            problems.push_back("\"border\" is not four non-negative numbers [left, bottom, right, top]");
        }
    }
    if (auto found = sidecar.find("pixelsPerUnit"); found != sidecar.end()) {
        const nlohmann::json& value = *found;
        if (IsNonNegativeNumber(value) && value.get<double>() > 0.0 && value.get<double>() < 1e6) {
            pixelsPerUnit = value.get<float>();
        } else {
            problems.push_back("\"pixelsPerUnit\" is not a positive number");
        }
    }
    if (!problems.empty()) {
        std::string reason = problems[0];
        for (std::size_t i = 1; i < problems.size(); ++i) reason += "; " + problems[i];
        warn(reason);
    }
}

std::shared_ptr<Sprite> ReadSprite(const std::string& name) {
    const std::string shown = ResourcePath::DisplayName(name);
    if (!ResourcePath::IsValidName(name)) {
        Console::Warning("Sprite \"" + shown + "\" refused: not a valid resource name");
        return nullptr;
    }
    const std::optional<std::filesystem::path> path = ResourcePath::FindFile(name, "png");
    if (!path) {
        Console::Warning("Sprite \"" + shown + "\" not found: no " + shown + ".png in the asset roots");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    std::string whyNot;
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (ReadBounded(*path, kMaxPictureBytes, bytes, whyNot) && !texture->LoadImage(bytes)) {
        whyNot = "it is not a readable PNG";
    }
    if (!whyNot.empty()) {
        Console::Warning("Sprite \"" + shown + "\" not loaded: " + path->string() + ": " + whyNot);
        return nullptr;
    }
    Vector4 border;
    float pixelsPerUnit = 100.0f;
    // Only the sidecar beside the picture counts, not one of the same name in another root.
    const std::optional<std::filesystem::path> sidecar = ResourcePath::FindFile(name, "sprite.json");
    if (sidecar && sidecar->parent_path() == path->parent_path()) {
        ReadSidecar(*sidecar, shown, border, pixelsPerUnit);
    }
    const Rect area{0.0f, 0.0f, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return std::make_shared<Sprite>(name, std::move(texture), area, border, pixelsPerUnit);
}

std::shared_ptr<AudioClip> ReadAudioClip(const std::string& name) {
    const std::string shown = ResourcePath::DisplayName(name);
    if (!ResourcePath::IsValidName(name)) {
        Console::Warning("Audio clip \"" + shown + "\" refused: not a valid resource name");
        return nullptr;
    }
    const std::optional<std::filesystem::path> path = ResourcePath::FindFile(name, "wav");
    if (!path) {
        Console::Warning("Audio clip \"" + shown + "\" not found: no " + shown + ".wav in the asset roots");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    std::string whyNot;
    std::shared_ptr<AudioClip> clip;
    if (ReadBounded(*path, kMaxSoundBytes, bytes, whyNot)) clip = AudioClip::FromWav(name, bytes, whyNot);
    if (!clip) Console::Warning("Audio clip \"" + shown + "\" not loaded: " + path->string() + ": " + whyNot);
    return clip;
}

template <class T, class Read>
std::shared_ptr<T> LoadCached(std::string_view name, Read read) {
    auto& loaded = Loaded<T>();
    std::string key(name);
    if (auto found = loaded.find(key); found != loaded.end()) return found->second;
    std::shared_ptr<T> asset = read(key);
    loaded.emplace(std::move(key), asset);
    return asset;
}

}  // namespace

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view name) {
    return LoadCached<Sprite>(name, ReadSprite);
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(std::string_view name) {
    return LoadCached<AudioClip>(name, ReadAudioClip);
}

std::optional<std::string> Resources::LoadText(std::string_view name, std::string_view extension) {
    const std::optional<std::filesystem::path> path = ResourcePath::FindFile(name, extension);
    if (!path.has_value()) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

System::Object Resources::LoadRecord(std::string_view name, const System::TypeInfo& type) {
    std::string whyNot;
    System::Object record = Find(name, type, &whyNot);
    if (record.IsNull() && !whyNot.empty()) Console::Error(whyNot);
    return record;
}

System::Object Resources::LoadReferenced(std::string_view name, const System::TypeInfo& type,
                                         std::string& whyNot) {
    std::string reason;
    System::Object record = Find(name, type, &reason, /*quiet=*/true);
    if (record.IsNull()) whyNot = reason.empty() ? "cannot be loaded" : reason;
    return record;
}

System::Object Resources::Find(std::string_view name, const System::TypeInfo& type, std::string* whyNot,
                               bool quiet) {
    auto& cache = Cache();
    const std::string key(name);
    if (auto found = cache.find(key); found != cache.end()) {
        if (const DataObject* object = AsDataObject(found->second); object != nullptr && !object->IsAlive()) {
            cache.erase(found);
            return Find(name, type, whyNot, quiet);
        }
        if (found->second.GetType() == &type) return found->second;
        *whyNot = quiet ? "is another type of asset"
                        : "Resource \"" + key + "\" is a " + found->second.GetType()->FullName() +
                              ", not a " + type.FullName();
        return System::Object();
    }
    if (quiet && !ResourcePath::IsValidName(name)) {
        *whyNot = "is not a valid resource name";
        return System::Object();
    }
    const std::optional<std::filesystem::path> path = ResourcePath::PathOf(name);
    if (!path) return System::Object();
    std::error_code error;
    if (!std::filesystem::is_regular_file(*path, error)) {
        *whyNot = quiet ? "is not found" : "Resource \"" + key + "\" not found at " + path->string();
        return System::Object();
    }
    if (!IsDataObjectType(type)) {
        System::Object record = AssetReader::ReadFile(*path, type);
        if (!record.IsNull()) cache.emplace(key, record);
        return record;
    }
    auto& loading = Loading();
    if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
        *whyNot = quiet ? "refers back to an asset still being read"
                        : "Resource \"" + key + "\" refers back to itself";
        return System::Object();
    }
    loading.push_back(key);
    System::Object record;
    try {
        record = AssetReader::ReadDataAssetFile(*path, type, name);
    } catch (...) {
        loading.pop_back();
        throw;
    }
    loading.pop_back();
    if (DataObject* object = AsDataObject(record)) object->SetName(key);
    if (!record.IsNull()) cache.insert_or_assign(key, record);
    return record;
}

void Resources::Keep(std::string_view name, System::Object record) {
    Cache().insert_or_assign(std::string(name), std::move(record));
}

void Resources::Unload(std::string_view name) {
    const std::string key(name);
    Cache().erase(key);
    Loaded<Sprite>().erase(key);
    Loaded<AudioClip>().erase(key);
}

void Resources::UnloadAll() {
    Cache().clear();
    Loaded<Sprite>().clear();
    Loaded<AudioClip>().clear();
}

}  // namespace Engine
