// A bump allocator owned by one file's parse. Token texts and syntax-tree
// nodes live here and are released all at once when the arena goes away, so
// nothing is ever destroyed recursively. Only trivially destructible objects
// may be placed in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/sizes.h"

namespace sigview {

/// The size of a huge page.
constexpr size_t kHugePage = 2u << 20;

/// Advises the whole huge pages inside [data, data + size) as such, so that
/// the first touch of each maps one huge page instead of 512 small ones.
inline void advise_huge_pages(void* data, size_t size) {
#ifdef MADV_HUGEPAGE
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~uintptr_t{kHugePage - 1};
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  ~Arena() {
    for (Block& b : blocks_) std::free(b.data);
    for (void* b : growable_) std::free(b);
  }

  void* allocate(size_t size, size_t align) {
    // No sum here wraps: used_ and capacity_ are at most kLargestObject, and
    // a larger size goes to add_block, which refuses it.
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || size > kLargestObject || at + size > capacity_) {
      add_block(add_sizes(size, align));
      at = 0;
    }
    void* p = blocks_.back().data + at;
    used_ = at + size;
    bytes_ += size;
    return p;
  }

  template <typename T, typename... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
  }

  template <typename T>
  T* make_array(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    if (n == 0) return nullptr;
    T* p = static_cast<T*>(allocate(multiply_size(sizeof(T), n), alignof(T)));
    for (size_t i = 0; i < n; ++i) new (p + i) T{};
    return p;
  }

  /// A copy of `text` that lives as long as the arena. One-byte texts (most
  /// plain-text tokens) point into a constant table instead of being copied.
  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() == 1) return {&kBytes.bytes[static_cast<unsigned char>(text[0])], 1};
    char* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

  /// A buffer of `capacity` bytes that starts with the first `keep` bytes of
  /// `old` (nullptr, or a buffer this function gave before, which it
  /// replaces); it lives as long as the arena. Meant for a few large texts
  /// that keep growing; large ones are huge-page aligned and advised, like
  /// the large blocks.
  char* regrow(char* old, size_t keep, size_t capacity) {
    size_t i = growable_.size();
    if (old == nullptr) {
      growable_.push_back(nullptr);
    } else {
      while (i > 0 && growable_[i - 1] != old) --i;
      if (i == 0) throw std::logic_error("arena: regrow of a foreign buffer");
      --i;
    }
    void* grown = nullptr;
    if (capacity < kPage) {
      grown = std::realloc(growable_[i], capacity);
      if (grown == nullptr) throw std::bad_alloc();
    } else {
      const size_t size = round_up_size(capacity, kPage);
      grown = std::aligned_alloc(kPage, size);
      if (grown == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
      ::madvise(grown, size, MADV_HUGEPAGE);
#endif
      if (keep > 0) std::memcpy(grown, growable_[i], keep);
      std::free(growable_[i]);
    }
    growable_[i] = grown;
    return static_cast<char*>(grown);
  }

  /// Moves the regrow buffer that starts at `buffer`, if this arena has one,
  /// into `to`, which then frees it; its bytes stay where they are. False
  /// when `buffer` starts none of them.
  bool hand_over(const char* buffer, Arena& to) {
    for (size_t i = growable_.size(); i > 0; --i) {
      if (growable_[i - 1] == buffer) {
        to.growable_.push_back(growable_[i - 1]);
        growable_.erase(growable_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        return true;
      }
    }
    return false;
  }

  /// Bytes handed out so far (for memory accounting in tests and benches).
  size_t bytes() const { return bytes_; }

 private:
  // Blocks are huge-page aligned and advised as such: a large file fills
  // hundreds of megabytes, and 4 KiB page faults would cost more than the
  // parse itself.
  // Blocks start small (most files are small) and double up to kBlock.
  static constexpr size_t kFirstBlock = 64u << 10;
  static constexpr size_t kBlock = 4u << 20;
  static constexpr size_t kPage = kHugePage;

  struct Block {
    unsigned char* data;
  };

  void add_block(size_t at_least) {
    const size_t next = blocks_.empty() ? kFirstBlock : capacity_ >= kBlock / 2 ? kBlock : capacity_ * 2;
    const size_t capacity = at_least > next ? round_up_size(at_least, kPage) : next;
    // Huge-page alignment only pays for the large blocks.
    const size_t align = capacity >= kPage ? kPage : 64;
    blocks_.reserve(blocks_.size() + 1);
    void* data = std::aligned_alloc(align, capacity);
    if (data == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (capacity >= kPage) ::madvise(data, capacity, MADV_HUGEPAGE);
#endif
    blocks_.push_back(Block{static_cast<unsigned char*>(data)});
    capacity_ = capacity;
    used_ = 0;
  }

  struct ByteTable {
    char bytes[256];
  };
  static constexpr ByteTable kBytes = [] {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t.bytes[i] = static_cast<char>(i);
    return t;
  }();
  std::vector<Block> blocks_;
  std::vector<void*> growable_;  // the buffers of regrow
  size_t capacity_ = 0;
  size_t used_ = 0;
  size_t bytes_ = 0;
};

}  // namespace sigview
