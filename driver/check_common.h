// Small helpers shared by the definition checks and the converter
// declarations: name-list equality, byte order, the sort that puts equal
// keys in reverse input order, and quoted messages.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/name_table.h"

namespace sigview {

/// Two name lists are equal when they have the same length and the same
/// name (id and text) at every position.
inline bool same_names(std::span<const Symbol> a, std::span<const Symbol> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

/// Byte order of two texts: bytes compared as unsigned values (0 to 255),
/// a proper prefix before the longer text.
inline bool bytes_less(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

/// Sorts by `less`; elements with equal keys come out in the reverse of their
/// input order (which decides where a duplicate is reported).
template <typename T, typename Less>
std::vector<T> sort_equal_reversed(std::vector<T> items, Less less) {
  std::reverse(items.begin(), items.end());
  std::stable_sort(items.begin(), items.end(), less);
  return items;
}

/// A message naming an item: the prefix, then the item's text in single quotes.
inline std::string quoted(std::string_view prefix, std::string_view text) {
  std::string message(prefix);
  message += '\'';
  message += text;
  message += '\'';
  return message;
}

}  // namespace sigview
