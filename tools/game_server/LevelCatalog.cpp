/*
 * Builds an in-memory catalog of boards per language from a manifest and the list files it names,
 * looked up by language code. Load only gathers texts: it reads the manifest and each named file,
 * then hands them to FromTexts, which validates and builds, so texts from disk and from memory
 * meet the same checks. Each board gets its Classic maximum while its list is parsed. Faults in
 * the data are thrown as std::runtime_error, and the catalog stays a local until it is complete,
 * so a caller gets a whole catalog or none.
 */
#include "tools/game_server/LevelCatalog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "tools/game_server/RequestParser.h"

namespace StandIn {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    // An empty file inserts no characters, which sets failbit on `text` without throwing; the
    // result is an empty string, which the JSON parse then refuses.
    text << in.rdbuf();
    return text.str();
}

// A list file name is a plain name inside the levels folder: no folders, no "..".
bool IsPlainFileName(const std::string& name) {
    // The leading-dot test refuses "." and ".."; a slash fails the letter test below, so "a..b"
    // passes as an ordinary name while "a/../b" does not.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::vector<Level> ParseList(const std::string& file, std::string_view text) {
    // The false argument turns off parse exceptions: broken JSON comes back as a discarded value,
    // so the error can name the file.
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (list.is_discarded() || !list.is_array()) throw std::runtime_error(file + ": not a JSON array");
    std::vector<Level> levels;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string where = file + ": entry " + std::to_string(i);
        if (!entry.is_object()) throw std::runtime_error(where + ": not an object");
        auto board = entry.find("board");
        auto words = entry.find("words");
        if (board == entry.end() || !board->is_string()) throw std::runtime_error(where + ": no board text");
        if (words == entry.end() || !words->is_array()) throw std::runtime_error(where + ": no word array");
        Level level;
        level.board = board->get<std::string>();
        // Counted in code points, since a letter such as "Ä" takes two bytes; text that is not
        // UTF-8 gets the same message as a wrong count.
        auto cells = RequestParser::DecodeUtf8(level.board);
        if (!cells || cells->size() != 16) throw std::runtime_error(where + ": the board is not 16 letters");
        for (const nlohmann::json& word : *words) {
            if (!word.is_string()) throw std::runtime_error(where + ": a word is not text");
            level.words.push_back(word.get<std::string>());
        }
        level.classicMaximum = LevelCatalog::ClassicMaximum(level.words);
        levels.push_back(std::move(level));
    }
    if (levels.empty()) throw std::runtime_error(file + ": no boards");
    return levels;
}

}  // namespace

// A word of 5 letters adds 2 * 3 + 1 = 7, one of 3 letters adds 1 and one of 10 adds 57. A word
// listed twice counts twice, and one that is not UTF-8 is skipped.
int LevelCatalog::ClassicMaximum(const std::vector<std::string>& words) {
    int total = 0;
    for (const std::string& word : words) {
        auto points = RequestParser::DecodeUtf8(word);
        if (!points) continue;
        int length = static_cast<int>(points->size());
        if (length >= 3 && length <= 10) total += (length - 3) * (length - 2) + 1;
    }
    return total;
}

LevelCatalog LevelCatalog::FromTexts(std::string_view manifestText,
                                     const std::vector<std::pair<std::string, std::string>>& lists) {
    nlohmann::json manifest = nlohmann::json::parse(manifestText, nullptr, false);
    // The order matters: contains() must hold before operator[] is used, because on this non-const
    // object operator[] would insert a missing key.
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("languages") ||
        !manifest["languages"].is_array())
        throw std::runtime_error("manifest.json: expected {\"languages\": [...]}");
    LevelCatalog catalog;
    for (const nlohmann::json& entry : manifest["languages"]) {
        if (!entry.is_object()) throw std::runtime_error("manifest.json: a language is not an object");
        for (const char* key : {"member", "code", "file"})
            if (!entry.contains(key) || !entry[key].is_string())
                throw std::runtime_error(std::string("manifest.json: a language has no \"") + key +
                                         "\" text");
        LanguageLevels language;
        language.member = entry["member"].get<std::string>();
        language.code = entry["code"].get<std::string>();
        std::string file = entry["file"].get<std::string>();
        // Find looks through the languages added so far. A second entry with the same code could
        // never be found, as the first match wins.
        if (catalog.Find(language.code))
            throw std::runtime_error("manifest.json: code repeated: " + language.code);
        // Load adds one pair per manifest entry, so languages that share a file bring it twice;
        // the last match is taken.
        const std::string* text = nullptr;
        for (const auto& [name, content] : lists)
            if (name == file) text = &content;
        if (!text) throw std::runtime_error(file + ": cannot be read");
        language.levels = ParseList(file, *text);
        catalog.languages_.push_back(std::move(language));
    }
    return catalog;
}

LevelCatalog LevelCatalog::Load(const std::string& folder) {
    std::string manifestText = ReadFile(folder + "/manifest.json");
    // Parsed here only to learn the file names. Faults in its shape are passed over, since
    // FromTexts parses the same text again and throws the message for them.
    nlohmann::json manifest = nlohmann::json::parse(manifestText, nullptr, false);
    std::vector<std::pair<std::string, std::string>> lists;
    if (!manifest.is_discarded() && manifest.is_object() && manifest.contains("languages") &&
        manifest["languages"].is_array()) {
        for (const nlohmann::json& entry : manifest["languages"]) {
            if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) continue;
            std::string file = entry["file"].get<std::string>();
            // Checked before the name is joined to the folder, so a refused name is never opened.
            if (!IsPlainFileName(file)) throw std::runtime_error("manifest.json: bad file name: " + file);
            lists.emplace_back(file, ReadFile(folder + "/" + file));
        }
    }
    return FromTexts(manifestText, lists);
}

// The match is exact and case-sensitive. The pointer refers into languages_, so it is valid only
// while this catalog lives and its list is unchanged.
const LanguageLevels* LevelCatalog::Find(std::string_view code) const {
    for (const LanguageLevels& language : languages_)
        if (language.code == code) return &language;
    return nullptr;
}

}  // namespace StandIn
