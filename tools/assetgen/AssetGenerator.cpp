/*
 * Turns the sprite and sound lists into encoded files and puts them on disk. Build makes all of
 * them in memory, Write then stores those that differ from what is already there, and Main runs
 * the two in that order and maps exceptions to exit codes. As Build finishes first, a failure
 * while encoding leaves the output folder untouched.
 */
#include "tools/assetgen/AssetGenerator.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "tools/assetgen/PngEncoder.h"
#include "tools/assetgen/SoundArt.h"
#include "tools/assetgen/SpriteArt.h"
#include "tools/assetgen/WavEncoder.h"

namespace AssetGen {

std::string AssetGenerator::SpriteSidecar(int left, int bottom, int right, int top) {
    // Only integers go in, so no JSON escaping is needed. The order must match the sprite's border
    // array, which Build passes by index.
    return "{\"border\":[" + std::to_string(left) + "," + std::to_string(bottom) + "," +
           std::to_string(right) + "," + std::to_string(top) +
           "],\"pixelsPerUnit\":" + std::to_string(SpriteArt::kPixelsPerUnit) + "}\n";
}

std::vector<GeneratedFile> AssetGenerator::Build() {
    std::vector<GeneratedFile> files;
    for (const SpriteAsset& sprite : SpriteArt::All()) {
        // Names may hold a folder: "ui/card" gives ui/card.png and ui/card.sprite.json.
        files.push_back({sprite.name + ".png", PngEncoder::Encode(sprite.raster)});
        // Every sprite gets one: unsliced ones still need the pixels-per-unit to be drawn at 3x.
        const std::string sidecar =
            SpriteSidecar(sprite.border[0], sprite.border[1], sprite.border[2], sprite.border[3]);
        files.push_back(
            {sprite.name + ".sprite.json", std::vector<std::uint8_t>(sidecar.begin(), sidecar.end())});
    }
    for (const SoundAsset& sound : SoundArt::All()) {
        files.push_back({sound.name + ".wav", WavEncoder::Encode(sound.samples)});
    }
    return files;
}

namespace {

bool SameBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    // The error_code overloads make a missing or unreadable file count as different instead of
    // throwing. The size test spares reading a file that can't match.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) != bytes.size() || error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> existing((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // A file that could not be opened fails both tests and counts as different, even when `bytes`
    // is empty.
    return in.good() || in.eof() ? existing == bytes : false;
}

}  // namespace

// Stops at the first failure; files already written stay.
void AssetGenerator::Write(const std::filesystem::path& root, const std::vector<GeneratedFile>& files) {
    for (const GeneratedFile& file : files) {
        const std::filesystem::path path = root / std::filesystem::path(file.path);
        std::filesystem::create_directories(path.parent_path());
        if (SameBytes(path, file.bytes)) continue;
        // Written beside and renamed over, so a build stopped half-way never leaves a cut-off asset.
        std::filesystem::path temporary = path;
        // Appends to the whole name, card.png.partial, in the same folder, so the rename doesn't
        // cross file systems.
        temporary += ".partial";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()),
                      static_cast<std::streamsize>(file.bytes.size()));
            // Closed before the test, since buffered bytes may only fail to reach the disk here.
            out.close();
            if (!out) {
                std::error_code ignored;
                std::filesystem::remove(temporary, ignored);
                throw std::runtime_error("cannot write " + path.string());
            }
        }
        std::error_code renameError;
        std::filesystem::rename(temporary, path, renameError);
        // Happens for instance when a folder has the asset's name; the folder stays and the
        // partial file is removed.
        if (renameError) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::filesystem::filesystem_error("cannot replace", path, renameError);
        }
    }
}

int AssetGenerator::Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc != 2 || argv[1] == nullptr || argv[1][0] == '\0') {
        err << "usage: assetgen OUTPUT_DIR\n";
        return 2;
    }
    try {
        const std::vector<GeneratedFile> files = Build();
        Write(argv[1], files);
        out << "assetgen: " << files.size() << " files in " << argv[1] << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << "assetgen: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace AssetGen
