#include "model/sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "model/arena.h"

namespace sigview {
namespace {

constexpr size_t kMax = kLargestObject;
constexpr size_t kUnit = size_t{1} << 21;

TEST(Sizes, StepsThatFitAreExact) {
  EXPECT_EQ(add_sizes(kMax - 5, 5), kMax);
  EXPECT_EQ(multiply_size(kMax / 4, 4), kMax / 4 * 4);
  EXPECT_EQ(multiply_size(0, SIZE_MAX), 0u);
  EXPECT_EQ(round_up_size(1, kUnit), kUnit);
  EXPECT_EQ(round_up_size(kUnit, kUnit), kUnit);
  EXPECT_EQ(grown_capacity(1000, 4, kUnit), 4000u);
}

TEST(Sizes, StepsThatCannotBeHadThrowInsteadOfWrapping) {
  // Each of these wrapped to a small size on a 32-bit build, or would on a
  // 64-bit one.
  EXPECT_THROW(add_sizes(kMax, 1), std::bad_alloc);
  EXPECT_THROW(add_sizes(SIZE_MAX, SIZE_MAX), std::bad_alloc);
  EXPECT_THROW(multiply_size(kMax / 4 + 1, 4), std::bad_alloc);
  EXPECT_THROW(multiply_size(SIZE_MAX, 2), std::bad_alloc);
  EXPECT_THROW(round_up_size(kMax, kUnit), std::bad_alloc);
  EXPECT_THROW(grown_capacity(kMax, 2, kUnit), std::bad_alloc);
}

TEST(Sizes, GrowthNearTheLimitIsCappedNotWrapped) {
  // A buffer past a quarter of the limit cannot grow four times over: it
  // gets the largest whole number of units an object can have, which still
  // holds what it needs and rounds up to itself.
  const size_t ceiling = kMax & ~(kUnit - 1);
  for (size_t needed : {kMax / 4 + 1, kMax / 2, ceiling - 1, ceiling}) {
    const size_t grown = grown_capacity(needed, 4, kUnit);
    EXPECT_EQ(grown, ceiling) << needed;
    EXPECT_GE(grown, needed);
    EXPECT_EQ(round_up_size(grown, kUnit), grown);
  }
  EXPECT_THROW(grown_capacity(ceiling + 1, 4, kUnit), std::bad_alloc);
}

TEST(Sizes, ArenaRefusesSizesItCannotHave) {
  // Sizes whose block or page round-up wrapped: each must fail rather than
  // hand out a short buffer.
  Arena arena;
  arena.allocate(100, 8);
  EXPECT_THROW(arena.allocate(SIZE_MAX - 8, 16), std::bad_alloc);
  EXPECT_THROW(arena.allocate(kMax, 16), std::bad_alloc);
  EXPECT_THROW(arena.make_array<uint64_t>(SIZE_MAX / 4), std::bad_alloc);
  EXPECT_THROW(arena.regrow(nullptr, 0, SIZE_MAX - 100), std::bad_alloc);
  // The arena still works afterwards.
  char* p = static_cast<char*>(arena.allocate(10, 1));
  p[9] = 'x';
  EXPECT_EQ(p[9], 'x');
}

}  // namespace
}  // namespace sigview
