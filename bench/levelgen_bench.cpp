// Boards solved per second: levelgen's array trie solver against the plain recursive search
// (map-linked nodes, a used-cell array, a prefix string and a result set), on the same 2,000 seeded
// boards, for English (wamerican) and Polish (wpolish, the largest list). Building either trie is
// outside the timing. Ends with both rates, the ratio against the 3x target, and the trie's memory.
// `--check` runs no timing: it checks that both solvers agree on the first 200 boards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/levelgen/BaselineSolver.h"
#include "tools/levelgen/BoardSolver.h"
#include "tools/levelgen/LanguageBuild.h"
#include "tools/levelgen/LanguageConfig.h"
#include "tools/levelgen/LetterSampler.h"
#include "tools/levelgen/Trie.h"
#include "tools/levelgen/WordList.h"

#ifdef NDEBUG
// Prepares each language once in Load, which keeps the word list, both solvers' data and the
// boards in a static map, so the benchmarks, the closing table and the check work on the same
// inputs. Each benchmark function turns its board count into an items_per_second counter.
// RatioReporter picks that counter out of the finished runs by the benchmark's name, then divides
// the two rates per language in Finalize. The names registered in main and the splitting in
// ReportRuns must therefore keep the same shape.
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

namespace {

using namespace LevelGen;

// Also the item count of one benchmark iteration. Check reads boards 0 to 199, so this cannot drop
// below 200.
constexpr int kBoards = 2000;
constexpr double kTarget = 3.0;

// When error is not empty, trie and baseline are null and boards is empty, so callers test error
// first. The trie solver's results index list.words, the vector the trie is built from, so its
// order must not change afterwards.
struct Language {
    std::string code;
    std::string error;  // why it cannot run, e.g. the word list is not installed
    LanguageConfig config;
    WordList list;
    std::unique_ptr<Trie> trie;
    std::unique_ptr<BaselineSolver> baseline;
    std::vector<Board> boards;
    std::vector<std::u32string> boardTexts;
};

Language& Load(const std::string& code) {
    static std::map<std::string, std::unique_ptr<Language>> loaded;
    auto& slot = loaded[code];
    if (slot) return *slot;
    // The slot is filled before anything below can throw, so a failed load is remembered with its
    // error and is not tried again.
    slot = std::make_unique<Language>();
    Language& language = *slot;
    language.code = code;
    try {
        language.config =
            LanguageConfig::Load(std::filesystem::path(LEVELGEN_LANGUAGES_DIR) / (code + ".json"));
        std::string bytes =
            LanguageBuild::ReadFile(std::filesystem::path("/usr/share/dict") / language.config.dictionary);
        language.list = WordList::Build(bytes, language.config);
    } catch (const std::exception& error) {
        language.error = error.what();
        return language;
    }
    const Alphabet& alphabet = language.config.alphabet;
    language.trie = std::make_unique<Trie>(language.list.words);
    std::vector<std::u32string> words;
    words.reserve(language.list.words.size());
    for (const std::string& word : language.list.words) words.push_back(alphabet.ToCodePoints(word));
    language.baseline = std::make_unique<BaselineSolver>(words);

    LetterSampler sampler(language.list.frequencies);
    // The seed comes from the language's config, so repeated runs draw the same boards while the
    // config and word list stay the same.
    std::mt19937_64 random(language.config.BoardSeed());
    for (int b = 0; b < kBoards; ++b) {
        Board board{};
        std::u32string text;
        for (auto& cell : board) {
            // One draw feeds both forms of the board, so cell n of the index form and character n
            // of the text are the same letter.
            cell = static_cast<std::uint8_t>(sampler.Draw(random));
            text.push_back(alphabet.Letter(cell));
        }
        language.boards.push_back(board);
        language.boardTexts.push_back(text);
    }
    return language;
}

void SolveOurs(benchmark::State& state, const std::string& code) {
    Language& language = Load(code);
    if (!language.error.empty()) {
        state.SkipWithError(language.error.c_str());
        return;
    }
    // Built before the loop, so setting up the solver is not timed.
    BoardSolver solver(*language.trie);
    std::size_t words = 0;
    for (auto _ : state) {
        for (const Board& board : language.boards) words += solver.Solve(board).size();
        // Summing the result sizes and passing the sum here keeps the compiler from dropping the
        // solving as unused work.
        benchmark::DoNotOptimize(words);
    }
    // The library divides this by the measured time to give items_per_second, which RatioReporter
    // looks up. Five iterations count as 5 x 2,000 = 10,000 boards.
    state.SetItemsProcessed(state.iterations() * kBoards);
    state.counters["words_per_board"] = static_cast<double>(words) / (state.iterations() * kBoards);
}

void SolveBaseline(benchmark::State& state, const std::string& code) {
    Language& language = Load(code);
    if (!language.error.empty()) {
        // Marks the run as errored, which makes RatioReporter leave it out; returning here also
        // avoids the null baseline.
        state.SkipWithError(language.error.c_str());
        return;
    }
    std::size_t words = 0;
    for (auto _ : state) {
        for (const std::u32string& board : language.boardTexts)
            words += language.baseline->Solve(board).size();
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * kBoards);
    state.counters["words_per_board"] = static_cast<double>(words) / (state.iterations() * kBoards);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the library also reports aggregates such as the mean and standard
            // deviation. Of these the median is kept, and it overwrites the single runs' rates
            // because aggregates are reported after them.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end()) continue;
            std::string name = run.run_name.function_name;  // "solve/<code>/<solver>"
            std::size_t first = name.find('/');
            std::size_t last = name.rfind('/');
            if (first == std::string::npos || first == last) continue;
            // For "solve/en/levelgen" first is 5 and last is 8, so the language is the 2
            // characters from 6, "en", and the solver is the text from 9, "levelgen".
            rates_[name.substr(first + 1, last - first - 1)][name.substr(last + 1)] = rate->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nBoards solved per second, %d seeded boards per language:\n", kBoards);
        if (!kOptimised) std::printf("WARNING: built without optimisation; these figures mean nothing.\n");
        std::printf("%-6s %12s %12s %8s %8s %10s %10s %s\n", "list", "levelgen", "baseline", "ratio",
                    "target", "trie MB", "nodes", "result");
        for (const char* code : {"en", "pl"}) {
            auto row = rates_.find(code);
            if (row == rates_.end()) {
                std::printf("%-6s not run (%s)\n", code, Load(code).error.c_str());
                continue;
            }
            // Indexing adds a rate of 0 for a solver that did not run, for example under a filter.
            // A baseline of 0 then gives ratio 0 instead of a division by zero. With 9,000 against
            // 2,500 the ratio is 3.6, which meets the target.
            double ours = row->second["levelgen"];
            double theirs = row->second["baseline"];
            double ratio = theirs > 0 ? ours / theirs : 0;
            // A row is present, so the language loaded and its trie is not null.
            const Trie& trie = *Load(code).trie;
            std::printf("%-6s %12.0f %12.0f %7.1fx %7.1fx %10.1f %10zu %s\n", code, ours, theirs, ratio,
                        kTarget, trie.MemoryBytes() / 1048576.0, trie.Nodes().size(),
                        ratio >= kTarget ? "ok" : "MISS");
        }
    }

private:
    // Rates by language code, then by solver name; a later run of the same name replaces the
    // earlier rate.
    std::map<std::string, std::map<std::string, double>> rates_;
};

// Returns the process exit code: 0 when no board differs, 1 otherwise. A language that cannot load
// is reported and skipped without counting as a failure.
int Check() {
    int failures = 0;
    for (const char* code : {"en", "pl"}) {
        Language& language = Load(code);
        if (!language.error.empty()) {
            std::printf("%s: skipped (%s)\n", code, language.error.c_str());
            continue;
        }
        BoardSolver solver(*language.trie);
        for (int b = 0; b < 200; ++b) {
            // A set, so the order of the solver's results and repeats among them do not affect the
            // comparison.
            std::set<std::u32string> ours;
            for (std::uint32_t index : solver.Solve(language.boards[b])) {
                ours.insert(language.config.alphabet.ToCodePoints(language.list.words[index]));
            }
            if (ours != language.baseline->Solve(language.boardTexts[b])) {
                std::printf("%s: board %d differs\n", code, b);
                ++failures;
            }
        }
        std::printf("%s: %s\n", code, failures == 0 ? "solvers agree" : "solvers differ");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Handled before Initialize, because --check is not a flag of the library and would be
        // rejected as unrecognised below.
        if (std::strcmp(argv[i], "--check") == 0) return Check();
    }
    if (!kOptimised) std::fprintf(stderr, "WARNING: levelgen_bench was built without optimisation.\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const char* code : {"en", "pl"}) {
        benchmark::RegisterBenchmark((std::string("solve/") + code + "/levelgen").c_str(), SolveOurs,
                                     std::string(code))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("solve/") + code + "/baseline").c_str(), SolveBaseline,
                                     std::string(code))
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
