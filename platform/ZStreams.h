// Streams over zlib: the log file's record area is one zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Stream.h"

// Deflates everything written to it (level 9, zlib format) into target.
// Write-only: Read returns 0, SetPosition anywhere but where it stands
// raises StreamError "Invalid stream operation"; Position and Size give the
// bytes taken so far.
class CompressionStream : public Stream {
 public:
  explicit CompressionStream(Stream& target);  // raises CompressionError
  ~CompressionStream() override;               // finishes, never throws
  CompressionStream(const CompressionStream&) = delete;
  CompressionStream& operator=(const CompressionStream&) = delete;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Position() const override;
  void SetPosition(int64_t position) override;
  int64_t Size() const override;

  // Ends the zlib stream and writes the rest of it to the target. Raises
  // WriteError when the target does not take it. Later calls do nothing.
  void Finish();

 private:
  struct State;
  void Drain(size_t used);
  std::unique_ptr<State> state_;
  Stream& target_;
  bool finished_ = false;
  bool broken_ = false;
};

// Inflates the zlib stream that starts at source's current position.
// Read-only: Write returns 0; Size, and SetPosition anywhere but where it
// stands, raise StreamError "Invalid stream operation"; Position gives the
// bytes inflated so far.
class DecompressionStream : public Stream {
 public:
  explicit DecompressionStream(Stream& source);  // raises CompressionError
  ~DecompressionStream() override;               // closes, never throws
  DecompressionStream(const DecompressionStream&) = delete;
  DecompressionStream& operator=(const DecompressionStream&) = delete;

  // Fewer bytes than asked at the end of the zlib stream or of the source;
  // damaged data raises CompressionError "Error".
  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Position() const override;
  void SetPosition(int64_t position) override;
  int64_t Size() const override;

  // Puts the source back to just after the last byte zlib consumed, so what
  // follows the compressed data can be read. Later calls do nothing.
  void Close();

  // True once Read has inflated the zlib stream's end (its check sum
  // matched): no inflated bytes remain, and Read returns 0. A Read that
  // returns fewer bytes than asked without damage has either reached that
  // end or the end of the source, and this tells which.
  bool Ended() const { return ended_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  Stream& source_;
  bool ended_ = false;
  bool closed_ = false;
  bool failed_ = false;
};
