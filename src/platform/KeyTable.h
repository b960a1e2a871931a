#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

/// The save store's values by key. The entries lie side by side in one array and an open-addressed index
/// of their positions finds them: reading a save of thousands of keys allocates no node per key, and a
/// lookup touches the index and one entry instead of a chain of scattered nodes.
class KeyTable {
  public:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        std::size_t hash;
    };

    /// Room for `count` keys without growing.
    void Reserve(std::size_t count);
    std::size_t Size() const { return entries_.size(); }
    /// The entries in no particular order; erasing moves the last entry into the erased one's place.
    const std::vector<Entry>& Entries() const { return entries_; }

    /// The value under `key`, or null.
    const Value* Find(std::string_view key) const;
    Value* Find(std::string_view key);
    /// Stores `value` under `key`, replacing what it held; true when the key is new.
    bool Assign(std::string key, Value value);
    /// Removes `key`; false when it is absent.
    bool Erase(std::string_view key);

  private:
    static std::size_t HashOf(std::string_view key);
    static std::uint64_t SlotWord(std::size_t hash, std::size_t position);
    // The index slot holding `key`'s entry, or the empty slot where it would go.
    std::size_t SlotOf(std::string_view key, std::size_t hash) const;
    void Rebuild(std::size_t slots);

    std::vector<Entry> entries_;
    // For each slot the high half of its entry's hash and the entry's position + 1 in the low half, 0 for
    // an empty slot; a power of two at least twice the entries. A probe passes other keys' slots by the
    // hash alone, without reading their entries.
    std::vector<std::uint64_t> index_;
};

}  // namespace plat
