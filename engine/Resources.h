// Build-time assets by name: templates registered in code, configuration records and data objects read
// from assets/<name>.json (or a folder of it) into their registered type, sprites (PNG) and audio clips
// (WAV) from the asset roots. Each is read once and kept until unloaded; a data object also until the
// engine destroys it.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "runtime/Object.h"
#include "runtime/TypeOf.h"

namespace Engine {

class AudioClip;
class Sprite;

class Resources {
public:
    Resources() = delete;

    // The configuration record `name` as T, or null (with a console error) when the name is refused, the
    // file is missing or malformed, or it holds another record type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return LoadRecord(name, System::TypeOf<T>()).template As<T>();
    }

    // The data object `name` as T: read once and shared by every caller and every asset field naming it,
    // read again once the engine destroyed it. Null (with a console error) when the name is refused or
    // the file is missing.
    template <class T>
    requires std::derived_from<T, DataObject>
    static Ref<T> LoadDataObject(std::string_view name) {
        return Ref<T>(LoadRecord(name, System::TypeOf<T>()).template As<T>().get());
    }
    // As LoadDataObject, but a missing asset gives a default-made T, kept under the name for the run (so
    // the error is said once).
    template <class T>
    requires std::derived_from<T, DataObject>
    static Ref<T> LoadDataObjectOrDefaults(std::string_view name) {
        if (Ref<T> loaded = LoadDataObject<T>(name)) return loaded;
        auto made = std::make_shared<T>();
        made->SetName(std::string(name));
        Ref<T> handle(made.get());
        Keep(name, System::Object(std::move(made)));
        return handle;
    }

    // The sprite NAME.png from the first asset root holding it (ResourcePath::FindFile), with border and
    // pixelsPerUnit from NAME.sprite.json beside it when there is one. Kept per name, a failure too:
    // a refused, missing or corrupt picture gives null and one console warning per name; a broken
    // sidecar one warning, and the sprite without the values it could not read.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view name);
    // The clip NAME.wav found the same way; null and one warning per name when refused, missing or
    // not a WAV file the engine plays.
    static std::shared_ptr<AudioClip> LoadAudioClip(std::string_view name);

    // The text asset NAME.txt from the first asset root holding it (ResourcePath::FindFile), read as it
    // is, every call. Nothing when the name is invalid or no root holds the file, or it cannot be read
    // (no console line: callers decide whether a missing text is an error). Another extension reads a
    // text kept in that form, such as a level list "levels/en" as NAME.json.
    static std::optional<std::string> LoadText(std::string_view name, std::string_view extension = "txt");

    // The template registered under `name`, or null.
    template <class T>
    static const Template<T>* LoadTemplate(std::string_view name) {
        return Templates::Find<T>(name);
    }

    // For the asset reader: the data object `name` of exactly `type` for an asset field naming it, or null
    // with the reason in `whyNot` (no console line; the reader reports it with the member).
    static System::Object LoadReferenced(std::string_view name, const System::TypeInfo& type,
                                         std::string& whyNot);

    // Forgets a cached record, sprite or clip (or the failure to read it), so the next load reads the file
    // again.
    static void Unload(std::string_view name);
    static void UnloadAll();

private:
    static System::Object LoadRecord(std::string_view name, const System::TypeInfo& type);
    static void Keep(std::string_view name, System::Object record);
    static System::Object Find(std::string_view name, const System::TypeInfo& type, std::string* whyNot,
                               bool quiet = false);
};

}  // namespace Engine
