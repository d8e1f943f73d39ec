/*
 * Checks two file and image helpers by their results: the asynchronous writer through the bytes on
 * disk and the state of its task, the texture decompressor through the copy's size, format and
 * pixels.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/Exception.h"
#include "sdk/core/AsyncFileWriter.h"
#include "sdk/core/TextureDecompressor.h"

namespace Zorv::Ostrel::Core::Tools {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AsyncFileWriterTest, OverALongerFileLeavesExactlyTheNewBytes) {
    const auto path =
        std::filesystem::temp_directory_path() / ("writer_" + std::to_string(::getpid()) + ".bin");
    // The temporary stream closes at the end of this statement, so the 10000 old bytes are on file
    // before the writer starts. Writing only 5000 would leave an old tail if the file were not
    // truncated.
    std::ofstream(path, std::ios::binary) << std::string(10000, 'x');
    std::vector<std::uint8_t> bytes(5000);
    // 251 does not divide block sizes such as 4096, so a misplaced block shows: the byte at 4096
    // is 80, not 0.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    System::Task written = AsyncFileWriter::WriteAllBytesAsync(path.string(), bytes);
    written.Wait();
    EXPECT_TRUE(written.IsCompletedSuccessfully());
    EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));
    std::filesystem::remove(path);
}

TEST(AsyncFileWriterTest, AnUnwritablePathFailsTheTask) {
    System::Task written = AsyncFileWriter::WriteAllBytesAsync("/nonexistent-folder/file.bin", {1, 2, 3});
    // The failure travels in the task and is thrown by Wait(), not by the call that starts the
    // write.
    EXPECT_THROW(written.Wait(), System::IOException);
    EXPECT_TRUE(written.IsFaulted());
}

TEST(TextureDecompressorTest, CopiesSizeAndPixelsIntoTheDefaultFormat) {
    Engine::Texture2D source(512, 256, Engine::TextureFormat::ETC2_RGBA8Compressed);
    std::vector<Engine::Color32> pixels(512 * 256);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Red and green hold the low 16 bits of the index, so pixel 513 is (1, 2, 7, 255) and
        // shifted pixels or rows are noticed.
        pixels[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7, 255};
    }
    source.SetPixels32(pixels);
    std::unique_ptr<Engine::Texture2D> copy = TextureDecompressor::DecompressTexture(source);
    EXPECT_EQ(copy->Width(), 512);
    EXPECT_EQ(copy->Height(), 256);
    EXPECT_EQ(copy->Format(), Engine::TextureFormat::RGBA32);
    EXPECT_EQ(copy->GetPixels32(), pixels);
    EXPECT_EQ(copy->ApplyCount(), 1);
    EXPECT_FALSE(copy->EncodeToPNG().empty());
    // The compressed source itself cannot be encoded, which is what the copy is for.
    EXPECT_THROW(source.EncodeToPNG(), System::ArgumentException);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Tools
