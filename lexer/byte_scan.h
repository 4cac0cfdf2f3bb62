// The scanner's skip-ahead: finding the next of a few stop bytes, 16 bytes
// at a time where the machine has SSE2, a byte at a time elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sigview {

/// The bytes a skip stops at: one to four of them, the unused places
/// repeating the first.
using StopBytes = std::array<uint8_t, 4>;

/// The stop set of `bytes`, which holds one to four bytes.
inline StopBytes make_stop_bytes(const std::vector<uint8_t>& bytes) {
  StopBytes stops{};
  for (size_t i = 0; i < stops.size(); ++i) stops[i] = bytes[i < bytes.size() ? i : 0];
  return stops;
}

inline bool is_stop_byte(unsigned char b, const StopBytes& stops) {
  return b == stops[0] || b == stops[1] || b == stops[2] || b == stops[3];
}

/// The index of the first byte of bytes[at, end) that is one of `stops`, or
/// `end` when there is none (at <= end); reads no byte at or past `end`. The byte at a
/// time loop, which the 16-byte scan must always agree with.
inline size_t find_stop_byte_slowly(const char* bytes, size_t at, size_t end, const StopBytes& stops) {
  while (at < end && !is_stop_byte(static_cast<unsigned char>(bytes[at]), stops)) ++at;
  return at;
}

/// The same, 16 bytes at a time while 16 remain.
inline size_t find_stop_byte(const char* bytes, size_t at, size_t end, const StopBytes& stops) {
#if defined(__SSE2__)
  const __m128i s0 = _mm_set1_epi8(static_cast<char>(stops[0]));
  const __m128i s1 = _mm_set1_epi8(static_cast<char>(stops[1]));
  const __m128i s2 = _mm_set1_epi8(static_cast<char>(stops[2]));
  const __m128i s3 = _mm_set1_epi8(static_cast<char>(stops[3]));
  while (end - at >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, s0), _mm_cmpeq_epi8(v, s1)),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, s2), _mm_cmpeq_epi8(v, s3)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return at + static_cast<size_t>(__builtin_ctz(mask));
    at += 16;
  }
#endif
  return find_stop_byte_slowly(bytes, at, end, stops);
}

}  // namespace sigview
