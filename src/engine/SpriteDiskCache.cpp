/*
 * Keeps rasterised pixels as files named after art hash and size, each a header followed by raw
 * pixels. Load hands pixels back only if header, length and checksum all match, while Store writes
 * a temp file and renames it to the final name. Both adjust bytes_, a running total that the
 * constructor first sums from the folder, and Store calls Prune once it exceeds maxBytes_. Prune
 * ranks files by modification time, which Load refreshes on each hit. While enabled_ is false,
 * Load and Store return at once.
 */
#include "engine/SpriteDiskCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace eng {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'F', 'H', 'R', 'A', 'S', 'T', '0', '1'};
constexpr const char* kExtension = ".raster";

// Magic, art hash, width, height, pixel checksum; the pixels follow.
struct Header {
    // Written to disk byte for byte as it lies in memory, so changing a field's type or place
    // changes the file format and needs a new kMagic for Load to refuse the old files.
    char magic[8];
    std::uint64_t artHash;
    std::uint32_t w;
    std::uint32_t h;
    std::uint64_t checksum;
};

std::uint64_t Fnv1a(const void* data, std::size_t size) {
    // The result ends up in file names, so with other constants here the files of earlier runs
    // would no longer be found.
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Word-wise, so checking a raster costs far less than rasterising it.
std::uint64_t Checksum(const std::uint32_t* pixels, std::size_t count) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < count; ++i) {
        h ^= pixels[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

SpriteDiskCache::SpriteDiskCache(std::string folder, std::uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The folder itself is tested rather than the result of create_directories, which returns
    // false when the folder already exists.
    enabled_ = !folder_.empty() && fs::is_directory(folder_, ec);
    if (!enabled_)
        return;
    for (const auto& f : fs::directory_iterator(folder_, ec)) {
        std::error_code fe;
        if (f.path().extension() == kExtension)
            bytes_ += f.file_size(fe);
        else if (f.path().extension() == ".tmp")
            fs::remove(f.path(), fe);  // a write cut short by a kill
    }
    if (bytes_ > maxBytes_)
        Prune();
}

std::uint64_t SpriteDiskCache::Hash(std::string_view bytes) {
    return Fnv1a(bytes.data(), bytes.size());
}

std::string SpriteDiskCache::PathOf(std::uint64_t artHash, int w, int h) const {
    char name[64];
    // The hash is padded to 16 hex digits: 0x2a at 64 × 32 gives 000000000000002a-64x32.raster.
    std::snprintf(name, sizeof name, "%016llx-%dx%d", static_cast<unsigned long long>(artHash), w, h);
    return folder_ + "/" + name + kExtension;
}

bool SpriteDiskCache::Load(std::uint64_t artHash, int w, int h, std::vector<std::uint32_t>& pixels) {
    if (!enabled_ || w <= 0 || h <= 0)
        return false;
    const std::string path = PathOf(artHash, w, h);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Header head{};
    // From here on the caller's vector is overwritten: a missing file leaves it as it was, a
    // damaged one empties it.
    pixels.resize(count);
    in.read(reinterpret_cast<char*>(&head), sizeof head);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(count * 4));
    // A 2 × 2 raster must yield exactly 16 pixel bytes and then the end of the file, so both a
    // short and an overlong file fail.
    const bool whole = in.gcount() == static_cast<std::streamsize>(count * 4) && in.peek() == EOF;
    in.close();
    std::error_code ec;
    if (!whole || std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.artHash != artHash ||
        head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h) ||
        head.checksum != Checksum(pixels.data(), count)) {
        // Damaged or foreign: dropped, so the caller's rasterising writes a good one in its place.
        const auto size = fs::file_size(path, ec);
        if (fs::remove(path, ec) && !ec)
            bytes_ -= std::min<std::uint64_t>(bytes_, size);
        pixels.clear();
        return false;
    }
    // Touched on use, so pruning drops what has not been drawn for longest.
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return true;
}

void SpriteDiskCache::Store(std::uint64_t artHash, int w, int h, const std::uint32_t* pixels) {
    if (!enabled_ || w <= 0 || h <= 0)
        return;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.artHash = artHash;
    head.w = static_cast<std::uint32_t>(w);
    head.h = static_cast<std::uint32_t>(h);
    // The caller must pass at least w × h pixels, as the pointer carries no length to check.
    head.checksum = Checksum(pixels, count);
    const std::string path = PathOf(artHash, w, h);
    // The process id keeps two processes storing the same raster out of each other's temp file,
    // and the .tmp ending keeps it out of the byte count.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(pixels), static_cast<std::streamsize>(count * 4));
        out.close();
        std::error_code ec;
        // Tested after close, because buffered bytes may reach the disk only then and a full disk
        // would show up no earlier.
        if (!out) {
            fs::remove(temp, ec);
            return;
        }
    }
    std::error_code ec;
    const bool replaced = fs::exists(path, ec);
    // Read before the rename, which replaces the old file and its size with it.
    const auto before = replaced ? fs::file_size(path, ec) : 0;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    // With 1000 bytes counted, replacing a 400-byte file by a 10 × 10 raster (32 + 400 bytes)
    // gives 1032. The min stops the unsigned total from wrapping below zero.
    bytes_ = bytes_ - std::min<std::uint64_t>(bytes_, before) + sizeof head + count * 4;
    if (bytes_ > maxBytes_)
        Prune();
}

void SpriteDiskCache::Prune() {
    struct File {
        fs::path path;
        fs::file_time_type written;
        std::uint64_t size;
    };
    std::vector<File> files;
    std::error_code ec;
    std::uint64_t total = 0;
    for (const auto& f : fs::directory_iterator(folder_, ec)) {
        if (f.path().extension() != kExtension)
            continue;
        std::error_code fe;
        const File file{f.path(), f.last_write_time(fe), f.file_size(fe)};
        total += file.size;
        files.push_back(file);
    }
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.written < b.written; });
    // Down to three quarters, so that a full cache does not prune on every write.
    const std::uint64_t goal = maxBytes_ / 4 * 3;
    for (const File& f : files) {
        if (total <= goal)
            break;
        std::error_code fe;
        if (fs::remove(f.path, fe))
            total -= std::min(total, f.size);
    }
    // Taken from the fresh folder scan, so drift in the running total, such as from another
    // process's files, ends here.
    bytes_ = total;
}

}  // namespace eng
