#include "platform/ZStreams.h"

#include <zlib.h>

#include <climits>

#include "platform/Exception.h"

namespace {

constexpr size_t kBufferSize = 65536;

[[noreturn]] void RaiseZlibError() { throw CompressionError("Error"); }
[[noreturn]] void RaiseInvalidOperation() { throw StreamError("Invalid stream operation"); }

// zlib counts in uInt; a larger request is handed over in pieces.
uInt Piece(size_t count) { return count > UINT_MAX ? UINT_MAX : static_cast<uInt>(count); }

}  // namespace

// ---------------------------------------------------------------------------

struct CompressionStream::State {
  z_stream z{};
  unsigned char out[kBufferSize];

  State() {
    // The log is written at level 9, the one level the Windows builds' zlib
    // keeps (scripts/build-zlib).
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) RaiseZlibError();
    z.next_out = out;
    z.avail_out = kBufferSize;
  }
  ~State() { deflateEnd(&z); }
};

CompressionStream::CompressionStream(Stream& target)
    : state_(std::make_unique<State>()), target_(target) {}

CompressionStream::~CompressionStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor may run while another error unwinds; that one counts.
  }
}

size_t CompressionStream::Read(void*, size_t) { return 0; }

int64_t CompressionStream::Position() const {
  return static_cast<int64_t>(state_->z.total_in);
}

void CompressionStream::SetPosition(int64_t position) {
  if (position != Position()) RaiseInvalidOperation();
}

int64_t CompressionStream::Size() const { return Position(); }

// Writes the used part of the output buffer to the target and empties it.
void CompressionStream::Drain(size_t used) {
  State& s = *state_;
  s.z.next_out = s.out;
  s.z.avail_out = kBufferSize;
  if (used == 0) return;
  try {
    target_.WriteBuffer(s.out, used);
  } catch (...) {
    broken_ = true;
    throw;
  }
}

size_t CompressionStream::Write(const void* buffer, size_t count) {
  if (finished_ || broken_) return 0;
  State& s = *state_;
  const unsigned char* next = static_cast<const unsigned char*>(buffer);
  size_t left = count;
  while (left > 0) {
    uInt piece = Piece(left);
    s.z.next_in = const_cast<unsigned char*>(next);
    s.z.avail_in = piece;
    while (s.z.avail_in > 0) {
      int rc = deflate(&s.z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        broken_ = true;
        s.z.avail_in = 0;
        RaiseZlibError();
      }
      if (s.z.avail_out == 0) {
        try {
          Drain(kBufferSize);
        } catch (...) {
          // zlib must not keep a pointer into the caller's buffer.
          s.z.next_in = nullptr;
          s.z.avail_in = 0;
          throw;
        }
      }
    }
    next += piece;
    left -= piece;
  }
  s.z.next_in = nullptr;
  return count;
}

void CompressionStream::Finish() {
  if (finished_) return;
  finished_ = true;
  // After a failed write the output is already incomplete; finishing would
  // only add bytes to a stream nobody can read.
  if (broken_) return;
  State& s = *state_;
  s.z.next_in = nullptr;
  s.z.avail_in = 0;
  for (;;) {
    int rc = deflate(&s.z, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      broken_ = true;
      RaiseZlibError();
    }
    if (rc == Z_STREAM_END || s.z.avail_out == 0) Drain(kBufferSize - s.z.avail_out);
    if (rc == Z_STREAM_END) return;
  }
}

// ---------------------------------------------------------------------------

struct DecompressionStream::State {
  z_stream z{};
  unsigned char in[kBufferSize];

  State() {
    if (inflateInit(&z) != Z_OK) RaiseZlibError();
  }
  ~State() { inflateEnd(&z); }
};

DecompressionStream::DecompressionStream(Stream& source)
    : state_(std::make_unique<State>()), source_(source) {}

DecompressionStream::~DecompressionStream() {
  try {
    Close();
  } catch (...) {
    // A destructor may run while another error unwinds; that one counts.
  }
}

size_t DecompressionStream::Read(void* buffer, size_t count) {
  if (failed_) RaiseZlibError();
  if (ended_ || closed_) return 0;
  State& s = *state_;
  unsigned char* next = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < count && !ended_) {
    if (s.z.avail_in == 0) {
      size_t got = source_.Read(s.in, kBufferSize);
      if (got == 0) break;  // the source ends before the zlib stream does
      s.z.next_in = s.in;
      s.z.avail_in = static_cast<uInt>(got);
    }
    uInt piece = Piece(count - done);
    s.z.next_out = next + done;
    s.z.avail_out = piece;
    int rc = inflate(&s.z, Z_NO_FLUSH);
    done += piece - s.z.avail_out;
    s.z.next_out = nullptr;
    s.z.avail_out = 0;
    switch (rc) {
      case Z_OK:
      case Z_BUF_ERROR:  // needs more input: fetched above on the next turn
        break;
      case Z_STREAM_END:
        ended_ = true;
        break;
      default:  // Z_DATA_ERROR, Z_STREAM_ERROR, Z_MEM_ERROR, Z_NEED_DICT
        // zlib may find the damage behind the last good bytes in the same
        // call; a request those bytes fill is served, the next one fails.
        failed_ = true;
        if (done < count) RaiseZlibError();
        return done;
    }
  }
  return done;
}

size_t DecompressionStream::Write(const void*, size_t) { return 0; }

int64_t DecompressionStream::Position() const {
  return static_cast<int64_t>(state_->z.total_out);
}

void DecompressionStream::SetPosition(int64_t position) {
  if (position != Position()) RaiseInvalidOperation();
}

int64_t DecompressionStream::Size() const { RaiseInvalidOperation(); }

void DecompressionStream::Close() {
  if (closed_) return;
  closed_ = true;
  // What was fetched but not consumed belongs to whatever follows.
  source_.SetPosition(source_.Position() - static_cast<int64_t>(state_->z.avail_in));
}
