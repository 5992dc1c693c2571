/*
 * Gives every stream exact-count reads and writes on top of its own Read and Write, and keeps the
 * memory stream's bytes in a vector that shares one position for reading and writing.
 */
#include "platform/Stream.h"

#include <cstring>

#include "platform/Exception.h"

void Stream::ReadBuffer(void* buffer, size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw ReadError("Stream read error");
}

void Stream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw WriteError("Stream write error");
}

size_t MemoryStream::Read(void* buffer, size_t count) {
  int64_t size = Size();
  if (position_ >= size) return 0;
  size_t available = static_cast<size_t>(size - position_);
  if (count > available) count = available;
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += static_cast<int64_t>(count);
  return count;
}

size_t MemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  size_t end = static_cast<size_t>(position_) + count;
  // A write past the end grows the vector, and any gap left by seeking beyond the end is
  // zero-filled.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<int64_t>(end);
  return count;
}
