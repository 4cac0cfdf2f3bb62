#include "model/name_table.h"

#include "model/io.h"

namespace sigview {

NameTable::NameTable() : buckets_(128, -1) {}

uint32_t NameTable::text_hash(std::string_view text) {
  uint32_t h = 0;
  for (unsigned char b : text) h = 33u * h + 720u + b;
  return h;
}

Symbol NameTable::intern(std::string_view text) {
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
  entries_.push_back(Entry{h, id, std::string(text), buckets_[h & mask]});
  buckets_[h & mask] = index;
  item_count_ = checked_add(item_count_, 1);
  if (static_cast<size_t>(item_count_) >= buckets_.size()) grow();
  return Symbol{id, entries_.back().key};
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
