/*
 * Implements a hash table with linear probing whose index refers to entries by position. Lookup,
 * insertion and erasure all find their slot through `SlotOf`, which relies on the index being a
 * power of two with empty slots left. Insertion grows the index before probing, and erasure
 * repairs both the probe run and the entry array.
 */
#include "platform/KeyTable.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace plat {

namespace {

constexpr std::size_t kSmallestIndex = 16;
constexpr std::uint64_t kPositionBits = 0xffffffffu;

std::size_t PositionIn(std::uint64_t word) {
    return static_cast<std::size_t>(word & kPositionBits) - 1;
}

// An index at least twice the entries keeps probe runs short.
std::size_t IndexFor(std::size_t entries) {
    return std::max(kSmallestIndex, std::bit_ceil(2 * entries));
}

}  // namespace

std::size_t KeyTable::HashOf(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

// The stored position is one higher than the real one, so that position 0 cannot look like an
// empty slot. It must fit in 32 bits.
std::uint64_t KeyTable::SlotWord(std::size_t hash, std::size_t position) {
    return (static_cast<std::uint64_t>(hash) & ~kPositionBits) | (position + 1);
}

void KeyTable::Reserve(std::size_t count) {
    entries_.reserve(count);
    if (index_.size() < 2 * count)
        Rebuild(IndexFor(count));
}

// Needs a non-empty index. The loop ends because at least half the slots are empty.
std::size_t KeyTable::SlotOf(std::string_view key, std::size_t hash) const {
    const std::size_t mask = index_.size() - 1;
    const std::uint64_t high = static_cast<std::uint64_t>(hash) & ~kPositionBits;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t word = index_[slot];
        if (word == 0)
            return slot;
        if ((word & ~kPositionBits) == high && entries_[PositionIn(word)].key == key)
            return slot;
    }
}

// The pointer leads into the entry array, so adding or erasing keys may invalidate it.
const KeyTable::Value* KeyTable::Find(std::string_view key) const {
    if (entries_.empty())
        return nullptr;
    const std::uint64_t word = index_[SlotOf(key, HashOf(key))];
    return word == 0 ? nullptr : &entries_[PositionIn(word)].value;
}

KeyTable::Value* KeyTable::Find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).Find(key));
}

bool KeyTable::Assign(std::string key, Value value) {
    // Growth comes before the search because a rebuild moves slots. With 8 entries and 16 slots,
    // the next call needs 18 and rebuilds to 32, even if it only replaces a value.
    if (index_.size() < 2 * (entries_.size() + 1))
        Rebuild(IndexFor(entries_.size() + 1));
    const std::size_t hash = HashOf(key);
    const std::size_t slot = SlotOf(key, hash);
    if (index_[slot] != 0) {
        entries_[PositionIn(index_[slot])].value = std::move(value);
        return false;
    }
    entries_.push_back({std::move(key), std::move(value), hash});
    index_[slot] = SlotWord(hash, entries_.size() - 1);
    return true;
}

bool KeyTable::Erase(std::string_view key) {
    if (entries_.empty())
        return false;
    const std::size_t mask = index_.size() - 1;
    std::size_t hole = SlotOf(key, HashOf(key));
    if (index_[hole] == 0)
        return false;
    const std::size_t erased = PositionIn(index_[hole]);
    // The slots after the hole move back into it unless that would put them before their home slot, so
    // that every probe run stays unbroken without markers for erased keys.
    index_[hole] = 0;
    for (std::size_t next = (hole + 1) & mask; index_[next] != 0; next = (next + 1) & mask) {
        const std::size_t home = entries_[PositionIn(index_[next])].hash & mask;
        // The second form handles a run that wraps past the end. With 16 slots, hole 14 and next
        // 1, an entry with home 15 stays, while one with home 13 moves into the hole.
        const bool homeAfterHole =
            hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (homeAfterHole)
            continue;
        index_[hole] = index_[next];
        index_[next] = 0;
        hole = next;
    }
    // The last entry fills the erased one's place in the array.
    const std::size_t last = entries_.size() - 1;
    if (erased != last) {
        const std::size_t hash = entries_[last].hash;
        // Compares the whole word, position included, so it finds the last entry's own slot
        // without comparing keys. This must precede the move, while the index still names the old
        // position.
        std::size_t slot = hash & mask;
        while (index_[slot] != SlotWord(hash, last)) slot = (slot + 1) & mask;
        index_[slot] = SlotWord(hash, erased);
        entries_[erased] = std::move(entries_[last]);
    }
    entries_.pop_back();
    return true;
}

// Uses the stored hashes, so no key is hashed again. Keys are already unique, so the first empty
// slot will do.
void KeyTable::Rebuild(std::size_t slots) {
    index_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash & mask;
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = SlotWord(entries_[i].hash, i);
    }
}

}  // namespace plat
