// Size arithmetic for buffers that grow with the input. On a 32-bit build a
// large input brings sizes near the top of size_t, where a plain sum or
// product would wrap to a small number and a buffer would come out shorter
// than what is then copied into it. These steps never wrap: a size that
// cannot be had throws std::bad_alloc, the same out-of-memory outcome as an
// allocation the system refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace sigview {

/// The largest size one object may have: no allocation can give more.
constexpr size_t kLargestObject = static_cast<size_t>(PTRDIFF_MAX);

/// a + b, or bad_alloc when the sum is more than any object can have.
inline size_t add_sizes(size_t a, size_t b) {
  if (a > kLargestObject || b > kLargestObject - a) throw std::bad_alloc();
  return a + b;
}

/// a * b, or bad_alloc when the product is more than any object can have.
inline size_t multiply_size(size_t a, size_t b) {
  if (b != 0 && a > kLargestObject / b) throw std::bad_alloc();
  return a * b;
}

/// `size` rounded up to a multiple of `unit` (a power of two), or bad_alloc.
inline size_t round_up_size(size_t size, size_t unit) { return add_sizes(size, unit - 1) & ~(unit - 1); }

/// The new capacity of a buffer that grows by `factor` and must now hold
/// `needed` bytes: needed * factor, but no more than the largest multiple of
/// `unit` (a power of two) that an object can have, so that a growth near
/// the limit still gets what memory allows; bad_alloc when even `needed` is
/// more than that.
inline size_t grown_capacity(size_t needed, size_t factor, size_t unit) {
  const size_t ceiling = kLargestObject & ~(unit - 1);
  if (needed > ceiling) throw std::bad_alloc();
  return needed <= ceiling / factor ? needed * factor : ceiling;
}

}  // namespace sigview
