#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Rasterised sprites kept on disk between starts, one file per art content and pixel size, so that a
/// second start copies pixels instead of rasterising. Files are written whole (temp file + rename), a
/// file that does not read back exactly is deleted and reported as absent, and the folder is kept under a
/// byte bound by dropping the least recently used files.
class SpriteDiskCache {
  public:
    static constexpr std::uint64_t kDefaultMaxBytes = 64ull << 20;

    /// Creates the folder when missing; an unusable folder leaves the cache disabled.
    explicit SpriteDiskCache(std::string folder, std::uint64_t maxBytes = kDefaultMaxBytes);

    /// A stable hash of an art file's bytes (the key that changes when the art does).
    static std::uint64_t Hash(std::string_view bytes);

    /// The ARGB8888 pixels of art `artHash` at w × h, row by row; false when absent or damaged.
    bool Load(std::uint64_t artHash, int w, int h, std::vector<std::uint32_t>& pixels);
    /// Keeps w × h ARGB8888 pixels for `artHash`; failures are silent (the cache is only a speed-up).
    void Store(std::uint64_t artHash, int w, int h, const std::uint32_t* pixels);

    bool Enabled() const { return enabled_; }
    std::string PathOf(std::uint64_t artHash, int w, int h) const;
    std::uint64_t Bytes() const { return bytes_; }

  private:
    void Prune();

    std::string folder_;
    std::uint64_t maxBytes_;
    std::uint64_t bytes_ = 0;
    bool enabled_ = false;
};

}  // namespace eng
