#include "log/LogFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Exception.h"
#include "platform/ZStreams.h"

namespace {

int32_t GetInt32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(unsigned char* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// A field's text ends at its first zero byte; a full field has none.
size_t FieldLength(const unsigned char* field) {
  const void* zero = std::memchr(field, 0, kLogTextFieldSize);
  return zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - field)
                         : kLogTextFieldSize;
}

std::string FieldText(const unsigned char* field) {
  return std::string(reinterpret_cast<const char*>(field), FieldLength(field));
}

// The field is zero-filled first; a longer text is cut to the field so
// nothing is ever written past it.
void PutFieldText(unsigned char* field, const std::string& text) {
  std::memset(field, 0, kLogTextFieldSize);
  std::memcpy(field, text.data(), std::min(text.size(), kLogTextFieldSize));
}

// Whether the field holds more than its text: bytes after the terminator
// that are not zero, as a writer that does not clear its fields leaves them.
bool HasBytesAfterText(const unsigned char* field) {
  for (size_t i = FieldLength(field); i < kLogTextFieldSize; ++i) {
    if (field[i] != 0) return true;
  }
  return false;
}

// The field as it was read while its text is the one read; a changed text is
// written as this program writes its own.
void PutField(unsigned char* field, const std::string& text, const LogFieldAsRead* asRead) {
  if (asRead != nullptr && asRead->bytes.size() == kLogTextFieldSize &&
      FieldText(reinterpret_cast<const unsigned char*>(asRead->bytes.data())) == text) {
    std::memcpy(field, asRead->bytes.data(), kLogTextFieldSize);
  } else {
    PutFieldText(field, text);
  }
}

[[noreturn]] void RaiseDamaged() { throw ReadError("Stream read error"); }

// Reads until count bytes are in or the data ends; returns how many came.
size_t ReadUpTo(Stream& in, unsigned char* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    size_t got = in.Read(buffer + done, count - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Reads the records the header announces and every whole record after
// them, to the end of the data: a count that disagrees with the file is
// damage, and the records are worth more than the count. Nothing is sized by
// a count from the file, so what is read is bounded by the data, by
// kMaxLogEntries, kMaxLogSubItems and kMaxLogTextMemory. Returns false when the data holds more records than
// announced; the caller raises once it has checked the rest of the file.
bool ReadRecords(RunLog& list, Stream& in, int32_t itemCount, size_t& added) {
  unsigned char record[kLogItemRecordSize];
  unsigned char field[kLogTextFieldSize];
  size_t memory = 0;
  // Counted before each text is kept: one past the bound is damage.
  auto fits = [&memory](const unsigned char* field) {
    memory += FieldLength(field) + kLogFieldOverhead;
    if (memory > kMaxLogTextMemory) RaiseDamaged();
  };
  // A field with bytes after its text is kept whole, counted as a text of
  // the field's size.
  auto keep = [&memory](LogItem* item, size_t index, const unsigned char* field) {
    if (!HasBytesAfterText(field)) return;
    memory += kLogTextFieldSize + kLogFieldOverhead;
    if (memory > kMaxLogTextMemory) RaiseDamaged();
    item->FieldsAsRead.push_back(
        {index, std::string(reinterpret_cast<const char*>(field), kLogTextFieldSize)});
  };
  for (int64_t i = 0;; ++i) {
    // An announced item is added first, so damaged zlib data inside its
    // record leaves it there, empty.
    const bool announced = i < itemCount;
    if (added == kMaxLogEntries) {
      if (!announced && ReadUpTo(in, record, 1) == 0) return i == std::max<int64_t>(itemCount, 0);
      RaiseDamaged();
    }
    LogItem* item = nullptr;
    if (announced) {
      item = list.Add();
      ++added;
    }
    size_t got = ReadUpTo(in, record, sizeof record);
    if (!announced && got == 0) return i == std::max<int64_t>(itemCount, 0);
    if (got < sizeof record) {
      // The data ends inside this record: no entry is made of bytes that
      // are not there. The entries before it stay, and the error tells the
      // user the log is damaged.
      if (item != nullptr) {
        list.DeleteAt(list.Count() - 1);
        --added;
      }
      RaiseDamaged();
    }
    if (item == nullptr) {
      item = list.Add();
      ++added;
    }
    fits(record);
    item->Caption = FieldText(record);
    keep(item, 0, record);
    int32_t subItemCount = GetInt32(record + kLogTextFieldSize);
    for (int32_t j = 0; j < subItemCount; ++j) {
      // The record keeps what was read of it, as at any damage within it.
      if (j == kMaxLogSubItems) RaiseDamaged();
      in.ReadBuffer(field, sizeof field);
      fits(field);
      item->SubItems.push_back(FieldText(field));
      keep(item, static_cast<size_t>(j) + 1, field);
    }
  }
}

// The texts go into the items as they come, and the list is sorted once at
// the end, also when an error stops the reading.
bool ReadRecords(RunLog& list, Stream& in, int32_t itemCount) {
  size_t added = 0;
  bool matches;
  try {
    matches = ReadRecords(list, in, itemCount, added);
  } catch (...) {
    list.SortAdded(added);
    throw;
  }
  list.SortAdded(added);
  return matches;
}

void WriteRecords(const RunLog& list, Stream& out) {
  unsigned char record[kLogItemRecordSize];
  unsigned char field[kLogTextFieldSize];
  // Oldest first: trimming drops the oldest, so a full log keeps its
  // newest runs; the reader sorts by caption anyway.
  for (const LogItem* item : list.AgeOrder()) {
    auto asRead = item->FieldsAsRead.begin();
    auto readAs = [&](size_t index) -> const LogFieldAsRead* {
      while (asRead != item->FieldsAsRead.end() && asRead->field < index) ++asRead;
      return asRead != item->FieldsAsRead.end() && asRead->field == index ? &*asRead : nullptr;
    };
    // The caption's field is the record's first 256 bytes; the count after
    // it is always the item's own.
    PutField(record, item->Caption, readAs(0));
    PutInt32(record + kLogTextFieldSize, static_cast<int32_t>(item->SubItems.size()));
    out.WriteBuffer(record, sizeof record);
    for (size_t i = 0; i < item->SubItems.size(); ++i) {
      PutField(field, item->SubItems[i], readAs(i + 1));
      out.WriteBuffer(field, sizeof field);
    }
  }
}

}  // namespace

namespace {

bool LoadRecords(RunLog& list, Stream* stream) {
  list.Clear();
  if (stream->Position() + static_cast<int64_t>(kLogFileHeaderSize) > stream->Size()) return false;
  unsigned char header[kLogFileHeaderSize];
  stream->ReadBuffer(header, sizeof header);
  int32_t itemCount = GetInt32(header + 1);
  // A header alone holds no records, whatever its flag says.
  if (header[0] != 0 && stream->Position() < stream->Size()) {
    // The destructor puts the stream back behind the zlib data on an error.
    DecompressionStream records(*stream);
    bool matches = ReadRecords(list, records, itemCount);
    // The zlib stream must end with the records, and the file with it.
    bool ended = records.Ended();
    records.Close();
    if (!matches || !ended || stream->Position() < stream->Size()) RaiseDamaged();
  } else {
    if (!ReadRecords(list, *stream, itemCount)) RaiseDamaged();
  }
  return true;
}

}  // namespace

bool LoadLogStream(RunLog& list, Stream* stream) {
  if (stream == nullptr) return false;
  try {
    return LoadRecords(list, stream);
  } catch (const std::bad_alloc&) {
    // Memory that runs out while a log is read is damage too, so that the
    // caller keeps the file aside: what was read stays in the list.
    throw ReadError("Out of memory");
  }
}

bool SaveLogStream(const RunLog& list, Stream* stream, bool compress) {
  if (stream == nullptr) return false;
  unsigned char header[kLogFileHeaderSize];
  header[0] = compress ? 1 : 0;
  PutInt32(header + 1, static_cast<int32_t>(list.Count()));
  stream->WriteBuffer(header, sizeof header);
  if (compress) {
    // On an error the destructor finishes the zlib stream and keeps quiet,
    // so the first error is the one reported.
    CompressionStream records(*stream);
    WriteRecords(list, records);
    records.Finish();
  } else {
    WriteRecords(list, *stream);
  }
  return true;
}

bool LoadLogFile(RunLog& list, const std::string& path, FileSystem& fs) {
  if (!fs.FileExists(path)) return false;
  std::unique_ptr<Stream> stream = fs.OpenRead(path);
  stream->SetPosition(0);
  return LoadLogStream(list, stream.get());
}

bool SaveLogFile(const RunLog& list, const std::string& path, bool compress, FileSystem& fs) {
  // Destroyed uncommitted on any error: the new file goes, the old log stays.
  std::unique_ptr<ReplacementFile> file = fs.CreateReplacement(path);
  file->SetPosition(0);
  SaveLogStream(list, file.get(), compress);
  file->Commit(true);
  return true;
}
