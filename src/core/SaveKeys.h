#pragma once

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>

namespace farm {

/// Builds every key text of the saved game. Keys are a prefix followed directly by decimal indices, with
/// nothing in between: saved games depend on these exact texts, so nothing else concatenates prefixes.
class SaveKeys {
  public:
    // Player and settings.
    static std::string Coin() { return "Coin"; }
    static std::string Experience() { return "Experience"; }
    static std::string Level() { return "Level"; }
    static std::string MaxExpereinceLevel() { return "MaxExpereinceLevel"; }
    static std::string LevelHouse() { return "LevelHouse"; }
    static std::string GuideStep() { return "GuideStep"; }
    static std::string StatusAudio() { return "StatusAudio"; }
    static std::string StatusExplands() { return "StatusExplands"; }
    static std::string DateFull() { return "DateFull"; }
    static std::string TotalWatchDay() { return "totalWatchDay"; }
    /// The local day ("YYYY-MM-DD") whose rewarded videos were last granted.
    static std::string WatchDayDate() { return "WatchDayDate"; }
    /// 1 while a watched gift video's coins wait for the player's confirmation.
    static std::string GiftEarned() { return "GiftEarned"; }
    /// The coin-pack transaction ids already credited, separated by spaces.
    static std::string PurchasesCredited() { return "PurchasesCredited"; }

    // Lists with one index.
    static std::string NumberFoodNow(int i) { return Join("NumberFoodNow", i); }
    static std::string StatusPlot(int i) { return Join("StatusPlot", i); }
    static std::string StatusWild(int w) { return Join("StatusWild", w); }
    /// Our own: which kind owns the key texts of (k, s) when they also read as another kind's serial.
    static std::string KeyOwner(const std::string& family, int k, int s) {
        return Built({"Owner", family}, {k, s});
    }
    static std::string StatusProField(int i) { return Join("StatusProField", i); }
    static std::string StatusProCage(int i) { return Join("StatusProCage", i); }
    static std::string StatusProFood(int i) { return Join("StatusProFood", i); }
    static std::string StatusProTree(int i) { return Join("StatusProTree", i); }
    static std::string StatusProDCR(int i) { return Join("StatusProDCR", i); }
    static std::string StatusProSeed(int i) { return Join("StatusProSeed", i); }

    // Registries: serials issued, freed count, freed serial at list position j, per family prefix
    // ("Field", "Tree", "Breed", "DCR").
    static std::string NumberNow(const std::string& family, int k) {
        return Built({"Number", family, "Now"}, {k});
    }
    static std::string NumberDel(const std::string& family, int k) {
        return Built({"Number", family, "Del"}, {k});
    }
    static std::string IdDelete(const std::string& family, int k, int j) {
        return Built({"Id", family, "Delete"}, {k, j});
    }

    // Placed objects, kind k and serial s.
    /// Status key of any family ("Field", "Tree", "Breed", "DCR"): its presence marks the object as existing.
    static std::string Status(const std::string& family, int k, int s) {
        return Built({"Status", family}, {k, s});
    }
    /// The text every status key of kind k begins with; the serial follows it.
    static std::string StatusOfKind(const std::string& family, int k) {
        return Built({"Status", family}, {k});
    }
    /// The start of every status key of a family.
    static std::string StatusOfFamily(const std::string& family) { return "Status" + family; }
    static std::string StatusField(int k, int s) { return Join("StatusField", k, s); }
    static std::string IdSeedField(int k, int s) { return Join("IdSeedField", k, s); }
    static std::string TimeLiveField(int k, int s) { return Join("TimeLiveField", k, s); }
    static std::string TimeLastField(int k, int s) { return Join("TimeLastField", k, s); }
    static std::string StatusTree(int k, int s) { return Join("StatusTree", k, s); }
    static std::string TimeLiveTree(int k, int s) { return Join("TimeLiveTree", k, s); }
    static std::string TimeLastTree(int k, int s) { return Join("TimeLastTree", k, s); }
    static std::string StatusBreed(int k, int s) { return Join("StatusBreed", k, s); }
    static std::string NumberAnimal(int k, int s) { return Join("NumberAnimal", k, s); }
    static std::string StatusDCR(int k, int s) { return Join("StatusDCR", k, s); }
    static std::string RotationTree(int k, int s) { return Join("RotationTree", k, s); }
    /// Position keys: family "Field", "Tree", "Breed" or "DCR", axis 'X', 'Y' or 'Z'.
    static std::string Pos(const std::string& family, char axis, int k, int s) {
        return Built({"Pos", family, std::string_view(&axis, 1)}, {k, s});
    }

    // Animals: pen kind k, pen serial s, place a.
    static std::string StatusAnimal(int k, int s, int a) { return Join("StatusAnimal", k, s, a); }
    static std::string TimeLiveAnimal(int k, int s, int a) { return Join("TimeLiveAnimal", k, s, a); }
    static std::string TimeLastAnimal(int k, int s, int a) { return Join("TimeLastAnimal", k, s, a); }

    // Keys of our own, added beside the original schema (docs/save-format.md).
    /// Coins and experience still flying to the counters; credited at the next start if never arrived.
    static std::string FlightCoinPending() { return "FlightCoinPending"; }
    /// Experience still flying to the bar; credited at the next start if never arrived.
    static std::string FlightExpPending() { return "FlightExpPending"; }
    /// Epoch seconds of a countdown's last save, beside its folded clock value. timeLastKey is the full
    /// "TimeLast..." key (EpochOf("TimeLastField012") is "EpochTimeLastField012"). Stored as a string of
    /// whole decimal seconds: a 32-bit int ends in 2038 and a 32-bit float cannot hold seconds.
    static std::string EpochOf(const std::string& timeLastKey) { return Built({"Epoch", timeLastKey}, {}); }

    /// Builds confirmed but not finished, one record per slot n; "PendingBuildKind" + n marks a live record.
    /// Slots below PendingBuildSlots are scanned at start; the build resumes and is refunded if its place
    /// was taken meanwhile.
    static std::string PendingBuildSlots() { return "PendingBuildSlots"; }
    /// Product kind (int).
    static std::string PendingBuildKind(int n) { return Join("PendingBuildKind", n); }
    /// Catalog index (int).
    static std::string PendingBuildId(int n) { return Join("PendingBuildId", n); }
    /// Place on the map (floats).
    static std::string PendingBuildX(int n) { return Join("PendingBuildX", n); }
    static std::string PendingBuildY(int n) { return Join("PendingBuildY", n); }
    /// Coins taken at the confirming tap (int).
    static std::string PendingBuildCoin(int n) { return Join("PendingBuildCoin", n); }
    /// Whole build time in seconds (int).
    static std::string PendingBuildTime(int n) { return Join("PendingBuildTime", n); }
    /// Seconds left at the last save (float).
    static std::string PendingBuildLeft(int n) { return Join("PendingBuildLeft", n); }
    /// Epoch seconds of the last save (string, decimal seconds with three decimals).
    static std::string PendingBuildEpoch(int n) { return Join("PendingBuildEpoch", n); }

    /// Format version of the whole save (int); missing in saves made before it existed, which are version 1.
    static std::string SaveFormatVersion() { return "SaveFormatVersion"; }

    /// prefix followed by the decimal indices.
    static std::string Join(const std::string& prefix, int a) { return Built({prefix}, {a}); }
    static std::string Join(const std::string& prefix, int a, int b) { return Built({prefix}, {a, b}); }
    static std::string Join(const std::string& prefix, int a, int b, int c) {
        return Built({prefix}, {a, b, c});
    }

  private:
    /// The texts followed by the decimal indices (at most three), written straight into a string of the
    /// exact size: a key of up to 15 characters (most status and position keys) then stays in the string
    /// itself, and restore builds several keys per object without allocating or growing a buffer.
    static std::string Built(std::initializer_list<std::string_view> texts,
                             std::initializer_list<int> indices) {
        char digits[3 * 11];
        char* digitsEnd = digits;
        for (int i : indices) digitsEnd = std::to_chars(digitsEnd, digits + sizeof digits, i).ptr;
        std::size_t size = static_cast<std::size_t>(digitsEnd - digits);
        for (std::string_view t : texts) size += t.size();
        std::string out(size, '\0');
        char* at = out.data();
        for (std::string_view t : texts) at = std::copy(t.begin(), t.end(), at);
        std::copy(digits, digitsEnd, at);
        return out;
    }
};

}  // namespace farm
