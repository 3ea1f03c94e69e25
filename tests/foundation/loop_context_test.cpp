/*
 * Drives a loop context directly on the calling thread, with no workers or slots, to pin down its
 * chunk arithmetic and how it carries a body's exception to the rethrow.
 */
#include "foundation/loop_context.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "loop_test_support.h"

namespace foundation::bounded_parallel_detail {
namespace {

using test::Marker;

TEST(LoopContext, ChunksCoverTheItemsWithAShortLastChunk) {
  std::vector<std::size_t> items;
  auto body = [&](std::size_t item) { items.push_back(item); };
  Context context(body, 10, 4);
  EXPECT_EQ(context.chunks, 3U);
  // Chunk 2 starts at item 2 * 4 = 8 and is cut off at the count of 10.
  context.executeChunk(2);
  EXPECT_EQ(items, (std::vector<std::size_t>{8, 9}));
  context.execute(5, 5);
  EXPECT_EQ(items.size(), 2U);
}

TEST(LoopContext, AThrowingItemStopsTheLoopAndTheFirstExceptionWins) {
  std::vector<std::size_t> items;
  auto body = [&](std::size_t item) {
    items.push_back(item);
    if (item == 2) throw Marker{1};
  };
  Context context(body, 8, 8);
  context.execute(0, 8);
  EXPECT_EQ(items, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(context.hasFailed());

  try {
    throw std::runtime_error("later");
  } catch (...) {
    context.fail();
  }
  // After a failure the remaining range runs nothing, so the size stays at 3.
  context.execute(3, 8);
  EXPECT_EQ(items.size(), 3U);
  try {
    context.rethrowError();
    ADD_FAILURE() << "no exception";
  } catch (const Marker& marker) {
    EXPECT_EQ(marker.id, 1);
  }
}

}  // namespace
}  // namespace foundation::bounded_parallel_detail
