#include "model/name_table.h"

#include <cstring>

#include "model/io.h"

namespace sigview {

NameTable::NameTable() : buckets_(128, -1) {}

namespace {

// The hash steps h = 33 * h + 720 + b once per byte. Eight steps unrolled
// make h = 33^8 * h + sum of 33^(7 - i) * (720 + b_i): the eight products
// do not wait for each other, and 720 times the powers folds into one
// constant. All arithmetic is modulo 2^32, as the one-byte step's is.
constexpr uint32_t power_of_33(int k) {
  uint32_t p = 1;
  for (int i = 0; i < k; ++i) p *= 33u;
  return p;
}
constexpr uint32_t kPow[9] = {power_of_33(0), power_of_33(1), power_of_33(2), power_of_33(3), power_of_33(4),
                              power_of_33(5), power_of_33(6), power_of_33(7), power_of_33(8)};
constexpr uint32_t kEightSteps720 = 720u * (kPow[0] + kPow[1] + kPow[2] + kPow[3] + kPow[4] + kPow[5] + kPow[6] + kPow[7]);

}  // namespace

uint32_t NameTable::text_hash(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  uint32_t h = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    h = kPow[8] * h + kEightSteps720 + kPow[7] * p[i] + kPow[6] * p[i + 1] + kPow[5] * p[i + 2] +
        kPow[4] * p[i + 3] + kPow[3] * p[i + 4] + kPow[2] * p[i + 5] + kPow[1] * p[i + 6] + p[i + 7];
  }
  for (; i < n; ++i) h = 33u * h + 720u + p[i];
  return h;
}

Symbol NameTable::intern(std::string_view text, Arena* source) {
  const uint32_t h = text_hash(text);
  const size_t mask = buckets_.size() - 1;
  for (int32_t i = buckets_[h & mask]; i >= 0; i = entries_[static_cast<size_t>(i)].next) {
    const Entry& e = entries_[static_cast<size_t>(i)];
    if (e.hash == h && e.key.size() == text.size() && e.key == text) return Symbol{e.id, e.key};
  }
  const int32_t id = next_id_;
  if (id == INT32_MAX) throw Overflow{};
  next_id_ = id + 1;
  // Entries are stored in id order only while the test seam is unused; the
  // chain links are indices into entries_, so either way lookups work.
  const int32_t index = static_cast<int32_t>(entries_.size());
  const bool taken_over = source != nullptr && !text.empty() && source->hand_over(text.data(), keys_);
  const std::string_view key = taken_over ? text : store_key(text);
  entries_.push_back(Entry{h, id, buckets_[h & mask], key});
  buckets_[h & mask] = index;
  item_count_ = checked_add(item_count_, 1);
  if (static_cast<size_t>(item_count_) >= buckets_.size()) grow();
  return Symbol{id, key};
}

std::string_view NameTable::store_key(std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  return keys_.copy(text);
}

void NameTable::grow() {
  if (buckets_.size() > static_cast<size_t>(INT32_MAX / 2)) throw Overflow{};
  std::vector<int32_t> fresh(buckets_.size() * 2, -1);
  const size_t mask = fresh.size() - 1;
  for (int32_t head : buckets_) {
    for (int32_t i = head; i >= 0;) {
      Entry& e = entries_[static_cast<size_t>(i)];
      const int32_t next = e.next;
      e.next = fresh[e.hash & mask];
      fresh[e.hash & mask] = i;
      i = next;
    }
  }
  buckets_.swap(fresh);
}

}  // namespace sigview
