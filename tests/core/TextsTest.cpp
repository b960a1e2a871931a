/*
 * Checks the game's two-language texts from three sides: a broken file is refused with a message
 * that names the entry, lookups pick the language and fill placeholders, and the keys used in the
 * sources match the list of required keys in both directions. The fault cases start from the
 * shipped texts.json and make one change each, so the expected message can be traced to that
 * change. The last test reads the sources as plain text, so it depends on how the Text() calls are
 * written.
 */
#include "core/Texts.h"

#include "core/CatalogLoader.h"
#include "core/DataFile.h"
#include "support/GameRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace farm {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;
using Json = nlohmann::ordered_json;

const fs::path kShippedTexts = fs::path(FH_ASSETS_DIR) / "data" / "texts.json";

// Binary mode keeps the bytes as they are on disk, without newline translation. A file that cannot
// be opened yields an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Turns the outcome of a load into a string that can be matched. Only DataError is caught, so an
// exception of another type escapes and fails the test; a run without a fault gives "no error",
// which matches none of the expected messages.
std::string Fault(const std::function<void()>& run) {
    try {
        run();
    } catch (const DataError& e) {
        return e.what();
    }
    return "no error";
}

TEST(TextsTest, MissingFileStopsTheCatalogLoad) {
    test::TempDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(FH_ASSETS_DIR) / "data")) {
        // The other data files are copied so that the load has only the absent texts.json to
        // complain about.
        if (entry.path().filename() != "texts.json")
            fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
    }
    EXPECT_THAT(Fault([&] { CatalogLoader::LoadAll(dir.path()); }), StartsWith("texts.json: file not found"));
}

struct TextFault {
    const char* name;
    std::function<void(Json&)> change;
    const char* message;  // expected start of the error message
};

class TextsFaultTest : public ::testing::TestWithParam<TextFault> {};

TEST_P(TextsFaultTest, NamesFileEntryAndFault) {
    // Each case parses the shipped file afresh, so one case's change cannot leak into the next.
    Json json = Json::parse(ReadAll(kShippedTexts));
    GetParam().change(json);
    // The changed document is written out and parsed again, so it takes the route of file text
    // through DataFile. The name passed here is the prefix that the expected messages start with.
    EXPECT_THAT(Fault([&] { Texts::Read(DataFile::Parse(json.dump(2), "texts.json")); }),
                StartsWith(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TextsFaultTest,
    ::testing::Values(
        TextFault{"MissingKey", [](Json& j) { j.erase("market.title"); },
                  "texts.json: market.title: missing"},
        TextFault{"MissingLanguage", [](Json& j) { j["notice.no_room"].erase("en"); },
                  "texts.json: notice.no_room.en: missing"},
        TextFault{"EmptyText", [](Json& j) { j["clock.hungry"]["vi"] = ""; },
                  "texts.json: clock.hungry.vi: must not be empty"},
        TextFault{"EntryNotAPair", [](Json& j) { j["button.back"] = "BACK"; },
                  "texts.json: button.back: expected an object, found a string"},
        TextFault{"TextNotAString", [](Json& j) { j["button.agree"]["en"] = 1; },
                  "texts.json: button.agree.en: expected a string, found an integer"},
        TextFault{"FileNotAnObject", [](Json& j) { j = Json::array(); },
                  "texts.json: expected an object, found an array"},
        TextFault{"PlaceholderDropped",
                  [](Json& j) { j["level_up.reached"]["vi"] = "Xin chúc mừng, bạn đã đạt cấp độ"; },
                  "texts.json: level_up.reached.vi: misses the placeholder {level}"},
        TextFault{"PlaceholderMisspelt",
                  [](Json& j) {
                      // With {levle} in place of {level}, the error expected first is the missing
                      // {level}, not the unknown name.
                      j["notice.unlocks_at_level"]["en"] = "{name} unlock when you reach level {levle}";
                  },
                  "texts.json: notice.unlocks_at_level.en: misses the placeholder {level}"},
        TextFault{"PlaceholderNobodyFills", [](Json& j) { j["market.locked"]["en"] = "Lock {level}"; },
                  "texts.json: market.locked.en: has the placeholder {level}, which the game never fills"},
        TextFault{"StrayBrace",
                  [](Json& j) {
                      // The brace in "a {b" follows two bytes, so the offset in the message counts
                      // from zero.
                      j["extra.note"] = {{"vi", "a {b"}, {"en", "a"}};
                  },
                  "texts.json: extra.note.vi: \"{\" at byte 2 starts no placeholder"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextsTest, GetPicksTheLanguageAndFillsPlaceholders) {
    const Texts texts = Texts::Read(DataFile::Parse(ReadAll(kShippedTexts), "texts.json"));
    EXPECT_EQ(texts.Get("market.title", true), "Chợ");
    EXPECT_EQ(texts.Get("market.title", false), "Market");
    // The values are given with level before name while the text uses name first: they are matched
    // by name, not by position.
    EXPECT_EQ(texts.Get("notice.unlocks_at_level", true, {{"level", "5"}, {"name", "Ghế"}}),
              "Ghế mở khi đạt cấp độ 5");
    // The Vietnamese text runs straight into its placeholder, so no space belongs before the 3.
    EXPECT_EQ(texts.Get("level_up.reached", true, {{"level", "3"}}), "Xin chúc mừng, bạn đã đạt cấp độ3");
    // An unknown key shows itself instead of crashing the frame.
    EXPECT_EQ(texts.Get("no.such.key", false), "no.such.key");
}

struct FillCase {
    const char* text;
    TextFills fills;
    const char* filled;
};

TEST(TextsTest, FillReplacesEachPlaceholderOnce) {
    // One value serves a repeated placeholder, hence "77". The unclosed case supplies a value
    // under that very name, so the missing closing brace alone must keep the text unchanged.
    const FillCase cases[] = {
        {"plain text", {{"level", "2"}}, "plain text"},
        {"{name} at {level}", {{"name", "Bench"}, {"level", "2"}}, "Bench at 2"},
        {"{level}{level}", {{"level", "7"}}, "77"},
        {"level{level}", {{"level", "12"}}, "level12"},
        {"{name} at {level}", {{"name", "Bench"}}, "Bench at {level}"},  // no value: left as is
        {"{name}!", {{"name", "{level}"}, {"level", "9"}}, "{level}!"},  // values are not rescanned
        {"{unclosed", {{"unclosed", "x"}}, "{unclosed"},
        {"", {}, ""},
    };
    for (const FillCase& c : cases) EXPECT_EQ(Texts::Fill(c.text, c.fills), c.filled) << c.text;
}

/// Every key the game passes to Text(): the second argument of each non-member call under src/.
struct KeyScan {
    std::set<std::string> keys;
    std::vector<std::string> nonLiteral;  // "file:line: call" of calls whose key is no string literal
};

KeyScan ScanSourcesForKeys() {
    const fs::path src = fs::path(FH_TEST_DIR) / ".." / "src";
    // Member calls such as `ui.Text(` are other functions; Services.h defines the helpers themselves.
    const std::regex call(R"re((^|[^\w.>:])Text\(\s*([^,()"]+?)\s*,\s*("([^"]*)"|[^,)]*))re");
    KeyScan scan;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        if (entry.path().filename() == "Services.h" && entry.path().parent_path().filename() == "core")
            continue;
        std::istringstream lines(ReadAll(entry.path()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            for (std::sregex_iterator m(line.begin(), line.end(), call), end; m != end; ++m) {
                if ((*m)[4].matched) {
                    scan.keys.insert((*m)[4].str());
                } else if ((*m)[2].str() == "*this" || (*m)[2].str() == "engine") {
                    // Only calls whose first argument is exactly `*this` or `engine` are reported,
                    // which passes over declarations with a typed parameter there. A call broken
                    // right after that comma also lands here, since its second argument is empty
                    // on this line.
                    scan.nonLiteral.push_back(entry.path().filename().string() + ":" +
                                              std::to_string(number) + ": " + line);
                }
            }
        }
    }
    return scan;
}

TEST(TextsTest, EveryKeyTheCodeUsesIsRequiredAndShipped) {
    const KeyScan scan = ScanSourcesForKeys();
    // Without this check an empty scan would let the first loop below pass without testing
    // anything.
    ASSERT_FALSE(scan.keys.empty()) << "the scan found no Text() calls; has the helper been renamed?";
    EXPECT_THAT(scan.nonLiteral, ::testing::IsEmpty()) << "keys must be string literals for this scan to see";

    std::set<std::string> required;
    for (const Texts::Required& r : Texts::RequiredKeys()) required.insert(r.key);
    // This direction finds a key that code uses but loading would not demand; the next loop finds
    // listed keys that no call uses any more.
    for (const std::string& key : scan.keys)
        EXPECT_TRUE(required.count(key)) << key << " is not in RequiredKeys()";
    for (const std::string& key : required)
        EXPECT_TRUE(scan.keys.count(key)) << key << " is used nowhere in src/";

    // Loading checks the shipped file against the list, so it holds every key the code uses.
    EXPECT_NO_THROW(Texts::Read(DataFile::Load(kShippedTexts.string())));
}

}  // namespace
}  // namespace farm
