// Builds every placeholder asset in memory (PNG with a NAME.sprite.json sidecar, WAV) and writes them
// under an output folder; the same program always gives the same bytes. main.cpp is its command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace AssetGen {

struct GeneratedFile {
    std::string path;  // relative, '/'-separated, e.g. "ui/card.png"
    std::vector<std::uint8_t> bytes;
};

class AssetGenerator {
public:
    // Every file, in a fixed order.
    static std::vector<GeneratedFile> Build();

    // The sidecar text for a sprite: {"border":[l,b,r,t],"pixelsPerUnit":300}.
    static std::string SpriteSidecar(int left, int bottom, int right, int top);

    // Writes the files under `root`, creating folders; a file whose bytes are already there is left
    // untouched so its time stamp does not change. Throws std::filesystem::filesystem_error or
    // std::runtime_error when a folder or file cannot be written.
    static void Write(const std::filesystem::path& root, const std::vector<GeneratedFile>& files);

    // The program: `assetgen OUTPUT_DIR`. Returns 0, 2 for a bad command line, 1 when writing fails.
    static int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
};

}  // namespace AssetGen
