// Checks shipped level lists against their manifest: the shape of every record, boards of 16 alphabet
// letters, unique ids and boards, words of 3..10 letters each traced by PathTracer, and, where the
// manifest's word list is installed, that every traceable word is listed (a re-solve).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace LevelGen {

class LevelVerifier {
public:
    // Problems found in one level file's text; empty when it is good. `alphabet` is UTF-8.
    static std::vector<std::string> CheckLevelText(const std::string& text, const std::string& alphabet);

    struct Options {
        // dpkg's status text: the installed package versions named beside a list that is not re-solved.
        std::string dpkgStatus;
        // When set, a language that cannot be re-solved is a problem rather than a note.
        bool requireLists = false;
    };

    // Every language of `levelsDir`/manifest.json. Configs come from `languagesDir` and word lists
    // from `dictionaryDir`, for the re-solve; a language whose list is missing or differs from the
    // manifest's SHA-256 is not re-solved: it is named on `out` with its package's installed and
    // manifest versions, and the languages left out are summed up on `err` at the end. Problems go
    // to `err`; true when none.
    static bool VerifyFolder(const std::filesystem::path& levelsDir,
                             const std::filesystem::path& languagesDir,
                             const std::filesystem::path& dictionaryDir, std::ostream& out, std::ostream& err,
                             const Options& options);
    static bool VerifyFolder(const std::filesystem::path& levelsDir,
                             const std::filesystem::path& languagesDir,
                             const std::filesystem::path& dictionaryDir, std::ostream& out,
                             std::ostream& err) {
        return VerifyFolder(levelsDir, languagesDir, dictionaryDir, out, err, Options{});
    }
};

}  // namespace LevelGen
