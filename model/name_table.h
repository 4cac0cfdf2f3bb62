// Find-or-add tables that number strings in the order they first arrive.
#pragma once

#include <cstdint>

#include "model/arena.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sigview {

/// An interned name or text: the number its table gave it and the text.
/// The text views storage owned by the table, which lives for the run.
struct Symbol {
  int32_t id = 0;
  std::string_view text;
};

inline bool operator==(const Symbol& a, const Symbol& b) { return a.id == b.id && a.text == b.text; }

/// An interned name with the byte offset of its first byte in the file.
struct PosSymbol {
  int32_t pos = 0;
  Symbol sym;
};

/// A string-keyed table with chained buckets: 128 at first, doubling when the
/// entry count reaches the bucket count. Numbers run 0, 1, 2 ... in order of
/// first arrival and never change.
class NameTable {
 public:
  NameTable();

  /// Find-or-add; throws Overflow (leaving the table unchanged) when a new
  /// text arrives with next_id at 2147483647.
  /// A new text that starts one of `source`'s large regrow buffers is kept
  /// by taking that buffer over instead of copying it (a whole source
  /// block's text); ids and texts are the same either way.
  Symbol intern(std::string_view text, Arena* source = nullptr);

  int32_t next_id() const { return next_id_; }
  int32_t item_count() const { return item_count_; }
  size_t bucket_count() const { return buckets_.size(); }

  /// The text that holds number `id` (0 <= id < next_id()).
  std::string_view text_of(int32_t id) const { return entries_[static_cast<size_t>(id)].key; }

  /// Test seam: pretend that `id` numbers have been given out already.
  void set_next_id_for_test(int32_t id) { next_id_ = id; }

  static uint32_t text_hash(std::string_view text);

 private:
  struct Entry {
    uint32_t hash;
    int32_t id;
    int32_t next;          // index of the next entry of the chain in entries_, -1 at the end
    std::string_view key;  // the text, in key_blocks_
  };
  void grow();
  std::string_view store_key(std::string_view text);

  int32_t next_id_ = 0;
  int32_t item_count_ = 0;
  std::vector<int32_t> buckets_;  // index of the chain's head in entries_, -1 if empty
  std::vector<Entry> entries_;    // may move: Symbols view the keys, which never do
  // The keys' bytes, for the table's life: short keys share blocks, so a
  // new name costs no allocation of its own, and a long one (a whole source
  // block's text) gets a huge-page block without a fault per 4 KiB page.
  Arena keys_;
};

/// intern_name / intern_text: the same operation on name_table / text_table.
inline Symbol intern_name(std::string_view text, NameTable& table) { return table.intern(text); }
inline Symbol intern_text(std::string_view text, NameTable& table) { return table.intern(text); }

}  // namespace sigview
