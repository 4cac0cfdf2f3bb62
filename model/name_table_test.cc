#include "model/name_table.h"

#include <gtest/gtest.h>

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
