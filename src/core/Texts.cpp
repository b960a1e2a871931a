/*
 * Loads the texts of both languages, checks them while loading, and later looks them up and fills
 * their placeholders. Reading walks the file's entries once, matching each against the static
 * table of required keys, then walks that table to find keys the file lacks. Both languages of an
 * entry go through the same check, so a placeholder lost in one translation is caught. Keys
 * outside the table are kept too, held to the brace syntax but not to a placeholder list. Filling
 * is a separate, lenient step that leaves in place whatever it cannot match.
 */
#include "core/Texts.h"

#include "core/DataFile.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace farm {

namespace {

using Node = DataFile::Node;

bool IsNameChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for the bytes of accented letters.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/// The placeholder names of `text`, or the position of a "{" that starts none.
struct Placeholders {
    std::set<std::string> names;
    std::size_t badBrace = std::string::npos;
};

// Scans from one "{" to the next and stops at the first bad one, so the names are complete only
// while badBrace is npos. In "Lv {level}" the brace is at 3 and the name ends at 9, giving the 5
// characters from 4 on. A "}" without a "{" before it is plain text.
Placeholders FindPlaceholders(std::string_view text) {
    Placeholders found;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        std::size_t end = open + 1;
        while (end < text.size() && IsNameChar(text[end])) ++end;
        // Three cases fail: an empty name as in "{}", a text that ends inside the name, and a
        // character no name may hold, such as the space in "{a b}".
        if (end == open + 1 || end == text.size() || text[end] != '}') {
            found.badBrace = open;
            return found;
        }
        found.names.emplace(text.substr(open + 1, end - open - 1));
    }
    return found;
}

std::string Braced(const std::string& name) {
    return "{" + name + "}";
}

/// The text of one language; a "{" must start a placeholder and, for a key the game uses, the placeholders
/// must be exactly the ones its code fills.
std::string ReadLanguage(const Node& entry, const char* language, const std::vector<std::string>* fills) {
    const Node node = entry.At(language);
    std::string text = node.NonEmptyString();
    const Placeholders found = FindPlaceholders(text);
    if (found.badBrace != std::string::npos) {
        node.Fail("\"{\" at byte " + std::to_string(found.badBrace) +
                  " starts no placeholder such as {name}");
    }
    // A null list means the key is not in the table and skips both checks; an empty list still
    // runs them and so rejects any placeholder.
    if (fills) {
        for (const std::string& name : *fills) {
            if (!found.names.count(name))
                node.Fail("misses the placeholder " + Braced(name));
        }
        // The names form a set, so a text may use the same placeholder twice and still pass.
        for (const std::string& name : found.names) {
            if (std::find(fills->begin(), fills->end(), name) == fills->end()) {
                node.Fail("has the placeholder " + Braced(name) + ", which the game never fills");
            }
        }
    }
    return text;
}

// Returns a pointer into the static table, which stays valid after the call; nullptr means the key
// is not a required one.
const Texts::Required* FindRequired(const std::string& key) {
    for (const Texts::Required& r : Texts::RequiredKeys()) {
        if (key == r.key)
            return &r;
    }
    return nullptr;
}

}  // namespace

const std::vector<Texts::Required>& Texts::RequiredKeys() {
    // Built on the first call and shared from then on, so references and pointers into it hold for
    // the rest of the run.
    static const std::vector<Required> keys = {
        {"market.title", {}},
        {"market.locked", {}},
        {"market.unlock_level", {"level"}},
        {"banner.clearing", {}},
        {"button.agree", {}},
        {"button.back", {}},
        {"button.undo", {}},
        {"guide.place_field", {}},
        {"guide.build_field", {}},
        {"guide.plant", {}},
        {"guide.harvest", {}},
        {"guide.open_market", {}},
        {"guide.skip", {}},
        {"notice.unlocks_at_level", {"name", "level"}},
        {"notice.not_enough_coin", {}},
        {"notice.not_enough_coin_for_more", {}},
        {"notice.not_enough_coin_for_seed", {}},
        {"notice.minimum_amount", {}},
        {"notice.no_room", {}},
        {"notice.no_food", {}},
        {"level_up.title", {}},
        {"level_up.continue", {}},
        {"level_up.reached", {"level"}},
        {"duration.days", {"days", "hours", "minutes"}},
        {"duration.hours", {"hours", "minutes", "seconds"}},
        {"duration.minutes", {"minutes", "seconds"}},
        {"duration.seconds", {"seconds"}},
        {"level_up.new_item", {}},
        {"clock.harvest_crop", {}},
        {"clock.harvest_animal", {}},
        {"clock.hungry", {}},
        {"save.newer_version", {}},
        {"save.damaged", {}},
        {"save.storage_unavailable", {}},
        {"save.already_open", {}},
        {"save.cannot_save_now", {}},
        {"save.not_fully_saved", {"count"}},
        {"plot.title", {}},
        {"plot.confirm", {}},
        {"plot.buy_question", {}},
        {"plot.expansion_locked", {"level"}},
        {"plot.locked", {"level"}},
        {"notice.switch_to_car_mode", {}},
        {"exit.confirm", {}},
        {"exit.question", {}},
        {"exit.yes", {}},
        {"exit.no", {}},
        {"exit.thank_you", {}},
        {"home.play", {}},
        {"gift.question_title", {}},
        {"gift.question", {}},
        {"gift.congratulate_title", {}},
        {"gift.congratulate", {}},
        {"gift.confirm", {}},
        {"gift.fail_title", {}},
        {"gift.fail", {}},
        {"gift.no_internet", {}},
        {"gift.unstable", {}},
        {"gift.none_left", {}},
        {"coin_packs.title", {}},
        {"coin_packs.buy", {}},
        {"coin_packs.video", {}},
        {"sample.advert", {}},
        {"sample.video", {"seconds"}},
        {"sample.video_done", {}},
        {"sample.checkout", {"product"}},
        {"sample.buy", {}},
        {"sample.cancel", {}},
        {"sample.close", {}},
    };
    return keys;
}

Texts Texts::Read(const DataFile& file) {
    const Node root = file.Root();
    Texts texts;
    for (const auto& [key, entry] : root.Object()) {
        const Required* required = FindRequired(key);
        // Points at the table's own list instead of copying it, and keeps "not required" (null)
        // apart from "required without placeholders" (empty).
        const std::vector<std::string>* fills = required ? &required->placeholders : nullptr;
        Entry e;
        e.vi = ReadLanguage(entry, "vi", fills);
        e.en = ReadLanguage(entry, "en", fills);
        texts.entries_.emplace(key, std::move(e));
    }
    // The loop above sees only keys the file has, so absent ones need this second pass over the
    // table.
    for (const Required& r : RequiredKeys()) {
        root.At(r.key);  // throws "<file>: <key>: missing"
    }
    return texts;
}

std::string Texts::Get(std::string_view key, bool vietnamese) const {
    // The map's transparent comparator lets a string_view be looked up without building a string
    // first.
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return std::string(key);
    return vietnamese ? it->second.vi : it->second.en;
}

std::string Texts::Get(std::string_view key, bool vietnamese, const TextFills& fills) const {
    return Fill(Get(key, vietnamese), fills);
}

// Copies the text piece by piece: the stretch before each placeholder, then its value. For "Level
// {level}!" with level 5, open is 6 and close 12, so "Level " and "5" are appended, from becomes
// 13 and the last append adds "!". If a name is listed twice in the fills, its first value is
// used.
std::string Texts::Fill(std::string_view text, const TextFills& fills) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', from)) {
        const std::size_t close = text.find('}', open);
        // An unclosed "{" ends the search; the append after the loop still copies it and the rest
        // of the text.
        if (close == std::string_view::npos)
            break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto fill =
            std::find_if(fills.begin(), fills.end(), [&](const auto& f) { return f.first == name; });
        out.append(text.substr(from, open - from));
        if (fill != fills.end()) {
            out.append(fill->second);
        } else {
            // Copied with its braces. The name runs to the first "}", so "{a{level}" counts as one
            // unknown placeholder and its inner part is not filled.
            out.append(text.substr(open, close - open + 1));
        }
        from = close + 1;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace farm
