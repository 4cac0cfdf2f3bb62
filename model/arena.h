// A bump allocator owned by one file's parse. Token texts and syntax-tree
// nodes live here and are released all at once when the arena goes away, so
// nothing is ever destroyed recursively. Only trivially destructible objects
// may be placed in it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sigview {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(size_t size, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (blocks_.empty() || at + size > capacity_) {
      capacity_ = size + align > kBlock ? size + align : kBlock;
      blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(capacity_));
      used_ = 0;
      at = (reinterpret_cast<uintptr_t>(blocks_.back().get()) % align) == 0 ? 0 : align;
      at = (at + align - 1) & ~(align - 1);
    }
    void* p = blocks_.back().get() + at;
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
    T* p = static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
    for (size_t i = 0; i < n; ++i) new (p + i) T{};
    return p;
  }

  /// A copy of `text` that lives as long as the arena.
  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    char* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

  /// Bytes handed out so far (for memory accounting in tests and benches).
  size_t bytes() const { return bytes_; }

 private:
  static constexpr size_t kBlock = 1 << 20;
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  size_t bytes_ = 0;
};

}  // namespace sigview
