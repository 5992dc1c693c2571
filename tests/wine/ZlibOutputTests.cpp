// The Windows builds' zlib is built smaller (scripts/build-zlib: its tables
// made at the first use, level 9 alone), and must still compress as stock
// zlib does at level 9, byte for byte, so that a log is written as before;
// and read it back. The sizes and sums are stock zlib 1.2.13's, given by
//   python3 -c 'import zlib; c = zlib.compress(DATA, 9); print(len(c), hex(zlib.adler32(c)))'
// for the same inputs.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "platform/ZStreams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rows of a log's texts; in Python:
//   "".join("12/%d/2026\t9:%02d:%02d AM\t%d Hrs : %d Mins : %dSec\tClosed\r\n"
//           % (i % 28 + 1, i * 7 % 60, i * 13 % 60, i % 24, i * 7 % 60, i * 13 % 60)
//           for i in range(count)).encode()
Bytes LogRows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char row[96];
    int minutes = i * 7 % 60;
    int seconds = i * 13 % 60;
    std::snprintf(row, sizeof(row), "12/%d/2026\t9:%02d:%02d AM\t%d Hrs : %d Mins : %dSec\tClosed\r\n",
                  i % 28 + 1, minutes, seconds, i % 24, minutes, seconds);
    text += row;
  }
  return Bytes(text.begin(), text.end());
}

// Bytes that do not compress (xorshift32 from 2463534242, the low byte of
// each step), so they are stored, past the stream's 64 KB buffer.
Bytes NoiseBytes(size_t count) {
  Bytes bytes(count);
  uint32_t x = 2463534242u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

TEST(Zlib, CompressesAsStockZlibAtLevel9AndReadsItBack) {
  const struct {
    const char* what;
    Bytes plain;
    size_t packedSize;
    uLong packedSum;
  } cases[] = {
      {"one row (fixed codes)", LogRows(1), 54, 0x0c1111c5},
      {"2,000 rows (codes of their own; level 8 differs)", LogRows(2000), 6938, 0xbe3ed324},
      {"noise (stored)", NoiseBytes(70000), 70031, 0xd36fe789},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream packed;
    {
      CompressionStream z(packed);
      z.WriteBuffer(c.plain.data(), c.plain.size());
      z.Finish();
    }
    const Bytes& bytes = packed.Bytes();
    EXPECT_EQ(bytes.size(), c.packedSize);
    EXPECT_EQ(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())), c.packedSum);

    packed.SetPosition(0);
    DecompressionStream unpacked(packed);
    Bytes read(c.plain.size() + 1);
    EXPECT_EQ(unpacked.Read(read.data(), read.size()), c.plain.size());
    read.resize(c.plain.size());
    EXPECT_EQ(read, c.plain);
    EXPECT_TRUE(unpacked.Ended());
  }
}

}  // namespace
