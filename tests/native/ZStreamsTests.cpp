/*
 * These tests check the zlib compression and decompression streams against MemoryStream targets
 * and sources. Compressed output is verified with zlib's own uncompress, using noise input large
 * enough to fill the 64 KB output buffer several times. ShortStream stops accepting bytes at a set
 * point to force write errors. The decompression tests check piecewise reads, the end-of-stream
 * flag, where the source is left after closing, and errors from bad or truncated input.
 */
#include "platform/ZStreams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/Exception.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that barely compress, so the output passes the 64 KB buffer.
Bytes NoiseBytes(size_t count) {
  Bytes bytes(count);
  // A fixed seed makes the shift-and-xor sequence identical on every run, so failures can be
  // reproduced.
  uint32_t x = 2463534242u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

Bytes Compress(const Bytes& plain, size_t piece) {
  MemoryStream out;
  CompressionStream z(out);
  for (size_t at = 0; at < plain.size(); at += piece) {
    size_t n = std::min(piece, plain.size() - at);
    EXPECT_EQ(z.Write(plain.data() + at, n), n);
  }
  // Finish writes the rest of the zlib stream; without it the output would lack its final block
  // and checksum.
  z.Finish();
  return out.Bytes();
}

Bytes Inflate(const Bytes& packed) {
  // Noise input barely shrinks, so four times the packed size plus 1024 bytes is enough room for
  // the plain bytes.
  Bytes out(packed.size() * 4 + 1024);
  uLongf length = out.size();
  EXPECT_EQ(uncompress(out.data(), &length, packed.data(), packed.size()), Z_OK);
  // uncompress sets length to the bytes actually produced.
  out.resize(length);
  return out;
}

// Takes only the first `room` bytes, then nothing.
class ShortStream : public MemoryStream {
 public:
  explicit ShortStream(size_t room) : room_(room) {}
  size_t Write(const void* buffer, size_t count) override {
    size_t n = std::min(count, room_);
    room_ -= n;
    // Once room_ reaches zero every write returns 0 without reaching the base stream; e.g. with
    // room 10, a 16-byte write stores 10 and the next one stores none.
    return n == 0 ? 0 : MemoryStream::Write(buffer, n);
  }

 private:
  size_t room_;
};

TEST(CompressionStream, EmptyStreamIsBestCompressionZlib) {
  MemoryStream out;
  { CompressionStream z(out); }  // the destructor finishes
  EXPECT_EQ(out.Bytes(), (Bytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST(CompressionStream, RoundTripsAcrossBufferFills) {
  // 300 KB of noise fills the output buffer several times; odd pieces
  // and one large write cross every boundary.
  Bytes plain = NoiseBytes(300000);
  // Pieces of 1 byte, 4097 bytes and the whole buffer cover byte-by-byte input, writes that do not
  // line up with the buffer, and a single write larger than it.
  for (size_t piece : {size_t(1), size_t(4097), plain.size()}) {
    Bytes packed = Compress(plain, piece);
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(packed[0], 0x78);
    EXPECT_EQ(packed[1], 0xDA);
    EXPECT_EQ(Inflate(packed), plain) << "piece " << piece;
  }
}

TEST(CompressionStream, TargetRefusingBytesRaisesWriteError) {
  Bytes plain = NoiseBytes(200000);
  // Refused within the first full buffer, and within the final rest.
  for (size_t room : {size_t(0), size_t(65535), size_t(3 * 65536 + 10)}) {
    ShortStream out(room);
    bool raised = false;
    {
      CompressionStream z(out);
      try {
        z.WriteBuffer(plain.data(), plain.size());
        z.Finish();
      } catch (const WriteError& e) {
        raised = true;
        EXPECT_EQ(e.Message(), "Stream write error");
      }
      z.Finish();  // does nothing more, and the destructor stays quiet
    }
    // This is checked after the scope closes, so the destructor has also run.
    EXPECT_TRUE(raised) << "room " << room;
  }
}

TEST(CompressionStream, IsWriteOnly) {
  MemoryStream out;
  CompressionStream z(out);
  char c = 'a';
  z.WriteBuffer(&c, 1);
  // Position counts uncompressed bytes taken in, not compressed bytes sent out.
  EXPECT_EQ(z.Position(), 1);
  EXPECT_EQ(z.Read(&c, 1), 0u);
  EXPECT_THROW(z.SetPosition(0), StreamError);
  z.Finish();
  EXPECT_EQ(z.Write(&c, 1), 0u);  // after the end of the zlib stream
}

TEST(DecompressionStream, ReadsInPiecesAndStopsAtStreamEnd) {
  Bytes plain = NoiseBytes(150000);
  MemoryStream source(Compress(plain, plain.size()));
  DecompressionStream z(source);
  Bytes got(plain.size() + 100);
  size_t first = z.Read(got.data(), 70000);
  EXPECT_EQ(first, 70000u);
  // 70000 bytes is less than the plain size, so the zlib stream has not reached its end.
  EXPECT_FALSE(z.Ended());
  // Asking for more than remains returns only the rest.
  EXPECT_EQ(z.Read(got.data() + first, got.size() - first), plain.size() - first);
  EXPECT_TRUE(z.Ended()) << "asked for more than there was";
  got.resize(plain.size());
  EXPECT_EQ(got, plain);
  // After the end, reads return 0 and Ended stays true.
  EXPECT_EQ(z.Read(got.data(), 1), 0u);
  EXPECT_TRUE(z.Ended());
}

TEST(DecompressionStream, CloseLeavesSourceJustBehindZlibData) {
  Bytes packed = Compress(Bytes(1000, 'a'), 1000);
  Bytes file = {'H', 'D'};
  file.insert(file.end(), packed.begin(), packed.end());
  for (char c : std::string("TAIL")) file.push_back(static_cast<uint8_t>(c));
  // The source position must be the same whether Close is called, twice here, or the destructor
  // does the closing.
  for (bool explicitClose : {true, false}) {
    MemoryStream source(file);
    // Skips the two-byte prefix so decompression starts at the zlib header.
    source.SetPosition(2);
    {
      DecompressionStream z(source);
      Bytes got(2000);
      EXPECT_EQ(z.Read(got.data(), got.size()), 1000u);
      if (explicitClose) {
        z.Close();
        z.Close();
      }
    }
    // Any source bytes read ahead but not used by zlib must be given back, leaving the source just
    // after the checksum.
    EXPECT_EQ(source.Position(), static_cast<int64_t>(2 + packed.size()));
    char tail[4];
    source.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "TAIL");
  }
}

TEST(DecompressionStream, DamagedDataRaisesError) {
  Bytes good = Compress(Bytes(5000, 'x'), 5000);
  Bytes badBody = good;
  badBody[2] = 0xFF;  // reserved block type
  Bytes badCheck = good;
  badCheck.back() ^= 1;  // Adler-32 of the data
  const Bytes cases[] = {
      {0x12, 0x34, 0x56, 0x78},              // no zlib header
      {0x78, 0x20, 0x00, 0x00, 0x00, 0x01},  // wants a preset dictionary
      badBody,
      badCheck,
  };
  for (const Bytes& bytes : cases) {
    MemoryStream source(bytes);
    DecompressionStream z(source);
    Bytes got(6000);
    try {
      z.Read(got.data(), got.size());
      ADD_FAILURE() << "no error for case of " << bytes.size() << " bytes";
    } catch (const CompressionError& e) {
      // All four kinds of damage give the same message.
      EXPECT_EQ(e.Message(), "Error");
    }
  }
}

TEST(DecompressionStream, SourceEndingEarlyGivesShortRead) {
  Bytes plain = NoiseBytes(20000);
  Bytes packed = Compress(plain, plain.size());
  // Cutting the data in half ends the source in the middle of the zlib data.
  packed.resize(packed.size() / 2);
  MemoryStream source(packed);
  DecompressionStream z(source);
  Bytes got(plain.size());
  size_t n = z.Read(got.data(), got.size());
  EXPECT_LT(n, plain.size());
  // The bytes that were returned must still match the start of the plain data.
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n), plain.begin()));
  EXPECT_EQ(z.Read(got.data(), got.size()), 0u);
  EXPECT_FALSE(z.Ended()) << "the source ended, not the zlib stream";
  // The decompression stream is read-only, so writes take nothing.
  EXPECT_EQ(z.Write(got.data(), 1), 0u);
}

}  // namespace
