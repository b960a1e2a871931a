#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace farm {

class DataFile;

/// Values for a text's placeholders: `{{"name", "Bench"}, {"level", "5"}}` fills "{name}" and "{level}".
using TextFills = std::vector<std::pair<std::string, std::string>>;

/// The texts the player sees, in Vietnamese and English, read from texts.json.
///
/// The file maps each key to `{"vi": ..., "en": ...}`. Texts with numbers or names inside carry placeholders
/// such as "{level}" that the code fills. Every key the game uses is listed in RequiredKeys() with its
/// placeholders; loading fails naming file, entry and fault when a listed key, a language or a placeholder is
/// missing, so a broken text stops the start instead of showing up wrong in play.
class Texts {
  public:
    /// A key the game shows and the placeholders its code fills, in any order.
    struct Required {
        const char* key;
        std::vector<std::string> placeholders;
    };

    /// Every key the game uses; a test keeps this list and the code's keys the same.
    static const std::vector<Required>& RequiredKeys();

    /// Reads and checks the texts of a parsed texts.json.
    static Texts Read(const DataFile& file);

    /// The text of `key` in Vietnamese or English; the key itself when unknown, so a gap shows on screen
    /// rather than crashing (loading has already checked every key the game uses).
    std::string Get(std::string_view key, bool vietnamese) const;
    /// Get() with its placeholders filled.
    std::string Get(std::string_view key, bool vietnamese, const TextFills& fills) const;

    /// Replaces each "{name}" in `text` with its value; placeholders without a value stay as they are and
    /// inserted values are never scanned again.
    static std::string Fill(std::string_view text, const TextFills& fills);

  private:
    struct Entry {
        std::string vi;
        std::string en;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace farm
