// One 1080 x 1920 screenshot of a drawn UI frame (a painted gradient background, a 4 x 4 tile board, 40
// half-transparent list rows and a noisy photo-like card), taken the way the hosts take it: the frame
// thread's share (reading the surface into the copy the worker encodes from, and handing it over) and the
// time until the file is on disk, with the capture writing on its worker. Targets: at most 5 ms on the
// frame thread, at most 80 ms to the file. Also shown, without a target: the same file written by the
// frame itself, and Texture2D::EncodeToPNG of the frame into memory. `--check` takes one capture each way,
// untimed, and checks that each written file decodes to the frame's pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/HeadlessSurface.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"

namespace {

using namespace Engine;

#if defined(__OPTIMIZE__) && defined(NDEBUG)
// True needs both compiler optimisation and NDEBUG; with just one of them the build counts as
// unoptimised. It only triggers the two warnings, and the benchmarks run either way.
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

// The screen resolution, the surface and the size test in Check all read these two. The positions
// in BuildScreen are written by hand for 1080 x 1920 and must be redone if the size changes.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// Both targets are in milliseconds, the unit in which the reporter stores its times.
constexpr double kStallTargetMs = 5.0;
constexpr double kFileTargetMs = 80.0;

// Both anchors and the pivot sit at zero, so the position counts from the parent's origin corner
// and the size delta is the full size. Callers can therefore pass a plain rectangle.
Ref<RectTransform> Node(Transform& parent, float x, float y, float width, float height) {
    Ref<RectTransform> rect = GameObject::Create("node", &parent)->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, y});
    rect->SetSizeDelta({width, height});
    return rect;
}

// Without a sprite the image is left with its colour alone, as the tiles and rows are.
Ref<Image> MakeImage(Transform& parent, float x, float y, float width, float height, Color color,
                     std::shared_ptr<Sprite> sprite = nullptr) {
    Ref<Image> image = Node(parent, x, y, width, height)->GetGameObject().AddComponent<Image>();
    image->SetColor(color);
    if (sprite) image->SetSprite(sprite);
    return image;
}

// Red and blue grow with y and green grows with x; noise is added to red and green. The largest
// values here are 40 + 79 + 63 = 182, 10 + 59 + 85 = 154 and 120 + 99 = 219, so no channel wraps
// in its cast to a byte.
std::shared_ptr<Sprite> PaintedSprite(int width, int height, bool noisy) {
    auto texture = std::make_shared<Texture2D>(width, height);
    // A fixed seed paints the same pixels in each run, which keeps encoding times and file sizes
    // comparable.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The unsigned product wraps modulo 2^32, which the generator relies on. The noise
            // comes from the top byte because the low bits of such a generator repeat after short
            // periods.
            seed = seed * 1664525u + 1013904223u;
            const auto noise = static_cast<std::uint8_t>(noisy ? seed >> 24 : 0);
            texture->SetPixel(x, y,
                              Color32{static_cast<std::uint8_t>(40 + y * 80 / height + noise / 4),
                                      static_cast<std::uint8_t>(10 + x * 60 / width + noise / 3),
                                      static_cast<std::uint8_t>(120 + y * 100 / height), 255});
        }
    }
    const Engine::Rect rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    return std::make_shared<Sprite>("painted", std::move(texture), rect, Vector4{}, 100.0f);
}

// The world, the scene list and the resolution are global state, so both resets come before
// anything is built. The scene has to be registered before index 0 can be activated.
void BuildScreen() {
    World::Reset();
    SceneManager::Reset();
    Screen::SetResolution(kWidth, kHeight);
    SceneManager::RegisterScene("Capture", {});
    SceneManager::ActivateUnloaded(0);
    Ref<GameObject> root = GameObject::Create("canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    Transform& canvas = root->GetTransform();
    // The 270 x 480 texture is stretched four times each way to fill the screen.
    MakeImage(canvas, 0, 0, kWidth, kHeight, Color::White(), PaintedSprite(270, 480, false));
    // The remainder gives the column and the quotient the row: tile 6 is column 2, row 1, at x =
    // 90 + 460 = 550 and y = 1100 + 190 = 1290. Steps of 230 and 190 leave gaps of 20 around tiles
    // of 210 x 170.
    for (int tile = 0; tile < 16; ++tile) {
        MakeImage(canvas, 90.0f + (tile % 4) * 230.0f, 1100.0f + (tile / 4) * 190.0f, 210, 170,
                  Color{0.95f, 0.9f, 0.75f, 1});
    }
    // Rows are 22 high and 26 apart. The last starts at 20 + 39 * 26 = 1034 and ends at 1056,
    // short of the tiles at 1100, so the rows blend with the background alone.
    for (int row = 0; row < 40; ++row) {
        MakeImage(canvas, 40, 20.0f + row * 26.0f, 1000, 22,
                  Color{0.2f + 0.02f * static_cast<float>(row % 10), 0.6f, 0.9f, 0.45f});
    }
    // The card has one texture pixel per unit, so its noise is not smoothed by scaling. Noise
    // compresses poorly, which gives the encoder a harder area than the flat tiles.
    MakeImage(canvas, 600, 1500, 400, 320, Color::White(), PaintedSprite(400, 320, true));
}

// The process id keeps two simultaneous runs apart. The path is settled on the first call, but the
// folder is created on each call if it is not there, so a caller can write into it at once.
std::filesystem::path ShotFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("capture_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The frame drawn once: the capture's cost does not depend on how the frame was drawn.
HeadlessSurface& Frame() {
    // Built on the first call and then shared by the benchmarks and the check. The benchmarks call
    // this ahead of their loops, so building and drawing stay out of the measured time.
    static std::unique_ptr<HeadlessSurface> surface = [] {
        BuildScreen();
        auto drawn = std::make_unique<HeadlessSurface>(kWidth, kHeight);
        drawn->Draw();
        return drawn;
    }();
    return *surface;
}

using Clock = std::chrono::steady_clock;

// The conversion to double keeps fractions, so 400 microseconds come out as 0.4 and not as 0.
double Ms(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Frame thread: the surface read into the worker's copy and handed over.
void CaptureStall(benchmark::State& state) {
    HeadlessSurface& frame = Frame();
    const std::string path = (ShotFolder() / "stall.png").string();
    // This switch is global. It is turned off again after the loop because CaptureOnTheFrame does
    // not set it and counts on it being off.
    ScreenCapture::SetWritesOnWorker(true);
    for (auto _ : state) {
        // The request is made before the clock starts, so only Serve is measured.
        ScreenCapture::CaptureScreenshot(path);
        const auto start = Clock::now();
        ScreenCapture::Serve(frame.SdlRenderer());
        // SetIterationTime expects seconds, hence the division.
        state.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
        // Untimed: the next shot starts with the worker idle.
        ScreenCapture::AwaitWrites();
    }
    ScreenCapture::SetWritesOnWorker(false);
}
// Manual time makes the library count only what SetIterationTime reports, which leaves the wait
// for the worker out of the result.
BENCHMARK(CaptureStall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// From the frame's request to the file on disk, written by the worker.
void CaptureToFile(benchmark::State& state) {
    HeadlessSurface& frame = Frame();
    const std::string path = (ShotFolder() / "file.png").string();
    ScreenCapture::SetWritesOnWorker(true);
    for (auto _ : state) {
        ScreenCapture::CaptureScreenshot(path);
        const auto start = Clock::now();
        ScreenCapture::Serve(frame.SdlRenderer());
        // Here the wait lies inside the measured span; that is the one difference from
        // CaptureStall's timing.
        ScreenCapture::AwaitWrites();
        state.SetIterationTime(Ms(Clock::now() - start) / 1000.0);
    }
    ScreenCapture::SetWritesOnWorker(false);
}
BENCHMARK(CaptureToFile)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same file written by the frame that asked (no target).
void CaptureOnTheFrame(benchmark::State& state) {
    HeadlessSurface& frame = Frame();
    const std::string path = (ShotFolder() / "frame.png").string();
    // The library's own clock covers the whole iteration, request included. No wait is needed,
    // since the write happens within Serve.
    for (auto _ : state) {
        ScreenCapture::CaptureScreenshot(path);
        ScreenCapture::Serve(frame.SdlRenderer());
    }
}
BENCHMARK(CaptureOnTheFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The frame as a texture, encoded into memory (no target).
void EncodeTextureToPng(benchmark::State& state) {
    // Read once before the loop, so only the encoding is timed.
    const auto texture = Frame().ReadPixels();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = texture->EncodeToPNG().size();
    state.counters["png_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(EncodeTextureToPng)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Prints the usual console output while gathering one time per benchmark, then closes with a table
// that sets those times against the targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as the mean of repetitions are skipped, as are runs that ended in an
            // error. If a benchmark is repeated, its last repetition is the one kept.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.benchmark_name();
                // The library appends settings to the name, as in
                // CaptureStall/min_time:1.000/manual_time, so the part before the first slash is
                // the key. The time is per iteration in the benchmark's own unit, so a benchmark
                // added here must also use milliseconds.
                _ms[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\nOne %d x %d screenshot:\n", kWidth, kHeight);
        if (!kOptimised)
            std::fprintf(out, "WARNING: built without optimisation; these figures mean nothing.\n");
        bool all = true;
        bool any = false;
        // A benchmark left out by a filter has no entry and prints no row. A null target prints
        // the time but does not touch the verdict.
        const auto row = [&](const char* name, const char* what, const double* target) {
            auto found = _ms.find(name);
            if (found == _ms.end()) return;
            if (target == nullptr) {
                std::fprintf(out, "%-44s %8.2f ms   (no target)\n", what, found->second);
                return;
            }
            // Compared unrounded: 5.004 ms prints as 5.00 and still misses a target of 5.
            const bool met = found->second <= *target;
            any = true;
            all = all && met;
            std::fprintf(out, "%-44s %8.2f ms   target <= %.0f ms   %s\n", what, found->second, *target,
                         met ? "ok" : "MISS");
        };
        row("CaptureStall", "frame stall (read and hand over)", &kStallTargetMs);
        row("CaptureToFile", "request to file on disk (worker)", &kFileTargetMs);
        row("CaptureOnTheFrame", "file written by the frame itself", nullptr);
        row("EncodeTextureToPng", "Texture2D::EncodeToPNG into memory", nullptr);
        // No verdict is printed when no benchmark with a target ran.
        if (any) std::fprintf(out, "%s\n", all ? "Every target met." : "Some targets missed.");
    }

private:
    std::map<std::string, double> _ms;
};

// Returns null if the bytes do not decode. The 1 x 1 size is only a start, as loading takes the
// size from the picture.
std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (!texture->LoadImage(bytes)) return nullptr;
    return texture;
}

int Check() {
    HeadlessSurface& frame = Frame();
    const auto pixels = frame.ReadPixels();
    int failures = 0;
    // Each way writes to its own file name, so a picture left by the first pass cannot pass for
    // the second.
    for (const bool onWorker : {true, false}) {
        const std::filesystem::path path = ShotFolder() / (onWorker ? "check_worker.png" : "check_frame.png");
        ScreenCapture::SetWritesOnWorker(onWorker);
        ScreenCapture::CaptureScreenshot(path.string());
        ScreenCapture::Serve(frame.SdlRenderer());
        // The file may be incomplete until the worker is done, so the wait must come before the
        // read.
        ScreenCapture::AwaitWrites();
        const auto written = ReadPng(path);
        // The null test comes first because the rest dereferences the pointer. The sizes are
        // compared as well because the pixel list alone cannot tell 1080 x 1920 from 1920 x 1080.
        const bool same = written && written->Width() == kWidth && written->Height() == kHeight &&
                          written->GetPixels32() == pixels->GetPixels32();
        std::printf("%s: the file decodes to the frame's pixels: %s\n", onWorker ? "worker" : "frame",
                    same ? "yes" : "NO");
        if (!same) ++failures;
    }
    ScreenCapture::SetWritesOnWorker(false);
    const auto encoded = std::make_shared<Texture2D>(1, 1);
    const bool roundTrip =
        encoded->LoadImage(pixels->EncodeToPNG()) && encoded->GetPixels32() == pixels->GetPixels32();
    std::printf("EncodeToPNG decodes to the frame's pixels: %s\n", roundTrip ? "yes" : "NO");
    if (!roundTrip) ++failures;
    // Runs after failures too, so the check leaves no pictures behind.
    std::filesystem::remove_all(ShotFolder());
    std::printf("%s\n", failures == 0 ? "The captures write the frame." : "The captures failed.");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Handled before the library sees the arguments, since it would reject this flag as
        // unrecognised.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: capture_bench was built without optimisation.\n");
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so anything still present is a mistake and ends
    // the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(ShotFolder());
    return 0;
}
