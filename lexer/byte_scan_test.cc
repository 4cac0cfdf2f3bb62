#include "lexer/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sigview {
namespace {

TEST(ByteScan, SixteenAtATimeAgreesWithByteAtATime) {
  // Stop sets of one to four bytes, a high byte and a NUL among them; the
  // filler byte is a high byte too, which a signed compare would confuse.
  const std::vector<std::vector<uint8_t>> sets = {{'"'}, {'"', '\n'}, {'"', '\\', '\n'}, {0x00, 0xe9, '\n', '['}};
  for (const std::vector<uint8_t>& set : sets) {
    const StopBytes stops = make_stop_bytes(set);
    for (size_t length = 0; length <= 64; ++length) {
      // Every position of every stop byte, and no stop at all (position
      // == length); each from several starting points, so that the 16-byte
      // blocks fall everywhere.
      for (size_t pos = 0; pos <= length; ++pos) {
        for (uint8_t stop : set) {
          // The buffer holds exactly the window: a read past its end is
          // an AddressSanitizer report.
          auto window = std::make_unique<char[]>(length);
          for (size_t i = 0; i < length; ++i) window[i] = static_cast<char>(0xe8);
          if (pos < length) window[pos] = static_cast<char>(stop);
          for (size_t at = 0; at <= std::min<size_t>(length, 17); ++at) {
            const size_t want = pos >= at && pos < length ? pos : length;
            EXPECT_EQ(find_stop_byte_slowly(window.get(), at, length, stops), want);
            EXPECT_EQ(find_stop_byte(window.get(), at, length, stops), want)
                << "stop " << int{stop} << " at " << pos << " of " << length << ", from " << at;
          }
        }
      }
    }
  }
}

TEST(ByteScan, StopsAtTheWindowsEnd) {
  // The bytes read after the window's end are stop bytes: the scan must not
  // see them, wherever the window's end falls in a block, and finds the
  // first of them once the window takes it in.
  const StopBytes stops = make_stop_bytes({'"', '\n'});
  for (size_t end = 0; end <= 64; ++end) {
    const std::string bytes = std::string(end, 'a') + std::string(32, '"');
    for (size_t at = 0; at <= end; ++at) {
      EXPECT_EQ(find_stop_byte(bytes.data(), at, end, stops), end) << at << " " << end;
      EXPECT_EQ(find_stop_byte(bytes.data(), at, end + 1, stops), end) << at << " " << end;
    }
  }
}

}  // namespace
}  // namespace sigview
