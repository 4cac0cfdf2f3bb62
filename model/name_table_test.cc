#include "model/name_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/io.h"

namespace sigview {
namespace {

// "n" followed by i. Appended rather than "n" + std::to_string(i): g++ 12 at
// -O3 warns falsely (-Wrestrict) about the insert that operator+ inlines.
std::string numbered_name(int i) {
  std::string name = "n";
  name += std::to_string(i);
  return name;
}

TEST(NameTable, HashValues) {
  struct Case {
    std::string text;
    uint32_t hash;
  } cases[] = {
      {"", 0},
      {"a", 817},
      {"abc", 917526},
      {"aaaaaa", 2908020486u},
      {std::string(1, '\xff'), 975},  // bytes count as unsigned
      {"Ab", 26723},
      {"BA", 26723},
      {"aB", 27747},
      {"b!", 27747},
      {"abcdefg", 1517015916},
  };
  for (const Case& c : cases) EXPECT_EQ(NameTable::text_hash(c.text), c.hash) << c.text;
  EXPECT_EQ(NameTable::text_hash("abc") & 127, 22u);
}

// The one-byte step the hash is defined by; text_hash takes eight at a time.
uint32_t hash_byte_by_byte(std::string_view text) {
  uint32_t h = 0;
  for (unsigned char b : text) h = 33u * h + 720u + b;
  return h;
}

TEST(NameTable, HashEightAtATimeMatchesByteByByte) {
  // Every length from empty to five eight-byte steps and a tail, each over
  // several kinds of bytes: the unrolled step, the tail and their joint.
  std::mt19937 random(16);
  std::vector<std::string> fills = {
      std::string(40, '\0'),    // zero bytes
      std::string(40, '\xff'),  // the highest byte: unsigned, never negative
      "abcdefghijklmnopqrstuvwxyz_0123456789ABC",
  };
  for (int k = 0; k < 4; ++k) {
    std::string bytes(40, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);  // high bytes included
    fills.push_back(bytes);
  }
  for (const std::string& fill : fills) {
    for (size_t n = 0; n <= 40; ++n) {
      std::string_view text(fill.data(), n);
      EXPECT_EQ(NameTable::text_hash(text), hash_byte_by_byte(text)) << "length " << n;
      // The same bytes at an odd address: no alignment is assumed.
      std::string shifted = "x";
      shifted.append(text);
      EXPECT_EQ(NameTable::text_hash(std::string_view(shifted).substr(1)), hash_byte_by_byte(text)) << n;
    }
  }
  // A long text wraps around 2^32 many times.
  std::string long_text(100000, '\0');
  for (char& c : long_text) c = static_cast<char>(random() & 0xFF);
  EXPECT_EQ(NameTable::text_hash(long_text), hash_byte_by_byte(long_text));
}

TEST(NameTable, NumbersInOrderOfFirstArrival) {
  NameTable t;
  EXPECT_EQ(t.intern("x").id, 0);
  EXPECT_EQ(t.intern("y").id, 1);
  EXPECT_EQ(t.intern("x").id, 0);
  EXPECT_EQ(t.intern("z").id, 2);
  EXPECT_EQ(t.next_id(), 3);
  // Colliding hashes, case, trailing blanks and inner NULs are different texts.
  EXPECT_EQ(t.intern("aB").id, 3);
  EXPECT_EQ(t.intern("b!").id, 4);
  EXPECT_EQ(t.intern("aB").id, 3);
  EXPECT_EQ(t.intern("ab").id, 5);
  EXPECT_EQ(t.intern("ab ").id, 6);
  EXPECT_EQ(t.intern(std::string_view("a\0b", 3)).id, 7);
  EXPECT_EQ(t.intern("").id, 8);
  EXPECT_EQ(t.intern("").id, 8);
  EXPECT_EQ(t.intern("b!").text, "b!");
}

TEST(NameTable, GrowsOnThe128thEntryAndKeepsNumbers) {
  NameTable t;
  for (int i = 0; i < 127; ++i) t.intern(numbered_name(i));
  EXPECT_EQ(t.bucket_count(), 128u);
  t.intern("n127");
  EXPECT_EQ(t.bucket_count(), 256u);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(t.intern(numbered_name(i)).id, i);
  EXPECT_EQ(t.intern("new").id, 128);
  for (int i = 129; i < 256; ++i) t.intern(numbered_name(i));
  EXPECT_EQ(t.bucket_count(), 512u);
}

TEST(NameTable, TextsStayValidWhileTheTableGrows) {
  // Short keys fill shared blocks, long ones get their own; the views handed
  // out first must still read their texts after thousands more entries.
  NameTable t;
  std::vector<std::string> texts;
  std::vector<Symbol> symbols;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "name_" + std::to_string(i);
    if (i % 500 == 7) text = std::string(600 + i, static_cast<char>('a' + i % 26));  // longer than a shared block's share
    if (i % 1000 == 3) text += std::string(4000, 'z');                              // nearly a whole block
    texts.push_back(text);
    symbols.push_back(t.intern(text));
  }
  symbols.push_back(t.intern(""));
  texts.push_back("");
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(symbols[i].text, texts[i]) << i;
    EXPECT_EQ(symbols[i].id, static_cast<int32_t>(i));
    EXPECT_EQ(t.text_of(symbols[i].id), texts[i]) << i;
    EXPECT_EQ(t.intern(texts[i]), symbols[i]) << i;
  }
}

TEST(NameTable, OverflowLeavesTableUnchanged) {
  NameTable t;
  t.intern("known");
  t.set_next_id_for_test(2147483647);
  EXPECT_EQ(t.intern("known").id, 0);
  EXPECT_THROW(t.intern("new"), Overflow);
  EXPECT_EQ(t.next_id(), 2147483647);
  EXPECT_EQ(t.item_count(), 1);
  EXPECT_THROW(t.intern("new"), Overflow);
}

}  // namespace
}  // namespace sigview
