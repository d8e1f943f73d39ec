/*
 * Turns a folder of JSON language files into checked settings for the generator. LoadAll lists the
 * folder and calls Load for each .json file; Load reads the bytes and hands them to Parse, which
 * goes through the fields one at a time and throws at the first bad one. Load puts the path in
 * front of that message, and LoadAll then compares the configs with each other before ordering
 * them. BoardSeed works later, from the seed and code that Parse stored.
 */
#include "tools/levelgen/LanguageConfig.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/levelgen/Utf8.h"

namespace LevelGen {
namespace {

using Json = nlohmann::json;

// The result refers into root, so root must outlive it; Parse keeps its root until it returns.
const Json& Field(const Json& root, const char* name) {
    auto found = root.find(name);
    if (found == root.end()) throw std::runtime_error(std::string("missing field \"") + name + "\"");
    return *found;
}

std::string Text(const Json& root, const char* name) {
    const Json& value = Field(root, name);
    if (!value.is_string()) throw std::runtime_error(std::string("field \"") + name + "\" must be text");
    return value.get<std::string>();
}

// Lengths and keys are later judged by code point, so decoding comes first; what names the text in
// the error.
std::u32string CodePoints(const std::string& text, const char* what) {
    auto decoded = Utf8::Decode(text);
    if (!decoded) throw std::runtime_error(std::string(what) + " is not valid UTF-8");
    return *decoded;
}

// Codes and file names become paths: lower-case letters, digits and inner '-' or '_' only.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '-' || name.front() == '_') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::uint64_t SplitMix64(std::uint64_t x) {
    // Unsigned arithmetic wraps here by design. Changing a constant or a shift would change every
    // language's board seed, and so its boards.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t LanguageConfig::BoardSeed() const {
    // Only seed and code go in, so editing the alphabet or the fold map leaves this value alone.
    // The loop variable is unsigned char to keep bytes in 0..255 where plain char is signed. Order
    // counts: "ab" and "ba" take different paths through the hash.
    std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over the code
    for (unsigned char c : code) hash = (hash ^ c) * 0x100000001B3ull;
    return SplitMix64(seed ^ hash);
}

LanguageConfig LanguageConfig::Parse(const std::string& jsonText) {
    // The last argument turns parser exceptions off; bad text comes back as a discarded value,
    // which the next line turns into the error type that Load catches.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) throw std::runtime_error("not valid JSON");
    if (!root.is_object()) throw std::runtime_error("a language config is a JSON object");

    LanguageConfig config;
    config.member = Text(root, "member");
    config.code = Text(root, "code");
    if (!IsPlainName(config.code))
        throw std::runtime_error("code \"" + config.code + "\" is not a plain name");
    const Json& index = Field(root, "catalogueIndex");
    // The range is checked as long long, before the narrowing to int below. A number such as 1.5
    // fails the first test, and an unsigned one too big for long long turns negative and fails the
    // second.
    if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<long long>() > 1000) {
        throw std::runtime_error("field \"catalogueIndex\" must be an integer 0..1000");
    }
    config.catalogueIndex = index.get<int>();
    config.icuLocale = Text(root, "icuLocale");
    config.package = Text(root, "package");
    config.dictionary = Text(root, "dictionary");
    if (!IsPlainName(config.dictionary)) throw std::runtime_error("dictionary is not a plain file name");

    std::string encoding = Text(root, "encoding");
    if (encoding == "UTF-8") {
        config.encoding = Encoding::Utf8;
    } else if (encoding == "ISO-8859-1") {
        config.encoding = Encoding::Latin1;
    } else {
        throw std::runtime_error("encoding must be \"UTF-8\" or \"ISO-8859-1\"");
    }

    // Alphabet reports a bad letter set with std::invalid_argument, which is not a
    // std::runtime_error. Without this conversion it would pass by the handler in Load and lose
    // the file's path.
    try {
        config.alphabet = Alphabet(CodePoints(Text(root, "alphabet"), "alphabet"));
    } catch (const std::invalid_argument& error) {
        throw std::runtime_error(error.what());
    }

    // The fold map is optional and stays empty without it. An empty replacement is accepted and
    // makes the letter vanish.
    if (auto fold = root.find("fold"); fold != root.end()) {
        if (!fold->is_object()) throw std::runtime_error("field \"fold\" must be an object");
        for (const auto& [key, value] : fold->items()) {
            std::u32string from = CodePoints(key, "a fold key");
            // Counted in code points, not bytes: "É" as one code point passes, while E followed by
            // a combining accent is two and is refused.
            if (from.size() != 1) throw std::runtime_error("fold key \"" + key + "\" is not one letter");
            if (!value.is_string()) throw std::runtime_error("fold value for \"" + key + "\" must be text");
            config.fold[from[0]] = CodePoints(value.get<std::string>(), "a fold value");
        }
    }

    std::string rule = Text(root, "nounRule");
    if (rule == "dropCapitalised") {
        config.nounRule = NounRule::DropCapitalised;
    } else if (rule == "keepCapitalised") {
        config.nounRule = NounRule::KeepCapitalised;
        // Looked up only under this rule. With dropCapitalised the field is ignored, and
        // namesDictionary stays empty.
        if (root.contains("namesDictionary")) {
            config.namesDictionary = Text(root, "namesDictionary");
            if (!IsPlainName(config.namesDictionary)) {
                throw std::runtime_error("namesDictionary is not a plain file name");
            }
        }
    } else {
        throw std::runtime_error("nounRule must be \"dropCapitalised\" or \"keepCapitalised\"");
    }

    const Json& seed = Field(root, "seed");
    // The JSON parser stores non-negative whole numbers as unsigned, so the full 64-bit range is
    // accepted. -4 is stored as signed and fails the second half; 7.0 is a floating number and
    // fails both.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0)) {
        throw std::runtime_error("field \"seed\" must be a non-negative integer");
    }
    config.seed = seed.get<std::uint64_t>();
    return config;
}

LanguageConfig LanguageConfig::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

std::vector<LanguageConfig> LanguageConfig::LoadAll(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception. This test tells it from a folder without configs, which yields an empty
    // result.
    if (error) throw std::runtime_error("cannot list " + folder.string() + ": " + error.message());
    // Directory order is unspecified. Sorting makes the same file count as the repeat on every
    // machine.
    std::sort(paths.begin(), paths.end());
    std::vector<LanguageConfig> configs;
    std::set<std::string> codes;
    std::set<int> indices;
    for (const auto& path : paths) {
        configs.push_back(Load(path));
        if (!codes.insert(configs.back().code).second) {
            throw std::runtime_error("code \"" + configs.back().code + "\" appears twice");
        }
        if (!indices.insert(configs.back().catalogueIndex).second) {
            throw std::runtime_error(path.string() + ": catalogueIndex repeats another language's");
        }
    }
    // The indices are known to be distinct by now, so the order is fully determined and file names
    // play no part in it.
    std::sort(configs.begin(), configs.end(), [](const LanguageConfig& a, const LanguageConfig& b) {
        return a.catalogueIndex < b.catalogueIndex;
    });
    return configs;
}

}  // namespace LevelGen
