/*
 * Builds and recognises the names of temporaries. The prefix depends on the target's name alone,
 * so making, listing and sweeping agree on it without storing anything. A candidate counts when it
 * is that prefix followed by a well-formed suffix and nothing more.
 */
#include "platform/temporary_names.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

#include "platform/temporary_files.h"

namespace cantrel {

namespace {

constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kOwnWord = ".cantrel-tmp-";
constexpr char kSuffixLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// The longest name most file systems take (ext4, XFS, Btrfs, tmpfs...), in
// bytes; NTFS takes 255 UTF-16 units, which 255 UTF-8 bytes never exceed.
constexpr std::size_t kLongestName = 255;

bool IsSuffix(std::string_view text) {
    return text.size() == kSuffixLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

}  // namespace

std::string TemporaryPrefixFor(std::string_view name) {
    // 255 - 1 - 13 - 8 leaves 233 bytes for the target's name.
    const std::size_t room = kLongestName - 1 - kOwnWord.size() - kSuffixLength;
    std::size_t keep = std::min(name.size(), room);
    if (keep < name.size()) {
        // Backs up while the first byte left out is a UTF-8 continuation byte, so a character
        // straddling the cut is dropped whole.
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    std::string prefix = ".";
    prefix.append(name.substr(0, keep));
    prefix.append(kOwnWord);
    return prefix;
}

std::string RandomTemporarySuffix() {
    static std::atomic<unsigned long> counter{0};
    // One generator per thread needs no lock; the counter is shared between threads and so is
    // atomic.
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        std::hash<std::thread::id>{}(std::this_thread::get_id())};
    std::uint64_t bits = random() ^ counter++;
    std::string suffix;
    for (std::size_t k = 0; k < kSuffixLength; ++k) {
        // Takes base-36 digits, lowest first: a remainder of 0 gives 'a', 26 gives '0'.
        suffix += kSuffixLetters[bits % 36];
        bits /= 36;
    }
    return suffix;
}

bool IsTemporaryOf(std::string_view candidate, std::string_view name) {
    const std::string prefix = TemporaryPrefixFor(name);
    return candidate.size() == prefix.size() + kSuffixLength && candidate.starts_with(prefix) &&
           IsSuffix(candidate.substr(prefix.size()));
}

}  // namespace cantrel
