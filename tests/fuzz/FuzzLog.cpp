// The log reader on arbitrary bytes, compressed or plain: it must stop at
// the end of the data, never read past it, and allocate nothing by a count
// taken from the file (the run uses -malloc_limit_mb); whatever a record
// claims, no record keeps more than kMaxLogSubItems and the texts kept stay
// within kMaxLogTextMemory. Whatever it read must save and read back the
// same, and be written back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "log/LogFile.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunLog list;
  MemoryStream in(std::vector<uint8_t>(data, data + size));
  try {
    LoadLogStream(list, &in);
  } catch (const Exception&) {
    // Damaged input: what was read stays and must still be sound.
  }
  size_t memory = 0;
  for (size_t i = 0; i < list.Count(); ++i) {
    const LogItem& item = list.Item(i);
    if (item.Caption.size() > kLogTextFieldSize) std::abort();
    if (item.SubItems.size() > static_cast<size_t>(kMaxLogSubItems)) std::abort();
    memory += item.Caption.size() + kLogFieldOverhead;
    for (const std::string& s : item.SubItems) {
      if (s.size() > kLogTextFieldSize) std::abort();
      memory += s.size() + kLogFieldOverhead;
    }
    for (const LogFieldAsRead& kept : item.FieldsAsRead) {
      if (kept.bytes.size() != kLogTextFieldSize || kept.field > item.SubItems.size()) std::abort();
      memory += kept.bytes.size() + kLogFieldOverhead;
    }
  }
  if (memory > kMaxLogTextMemory) std::abort();
  std::vector<uint8_t> plain;
  for (bool compress : {false, true}) {
    MemoryStream out;
    SaveLogStream(list, &out, compress);
    out.SetPosition(0);
    RunLog back;
    LoadLogStream(back, &out);
    if (back.Count() != list.Count()) std::abort();
    for (size_t i = 0; i < list.Count(); ++i) {
      if (back.Item(i).Caption != list.Item(i).Caption) std::abort();
      if (back.Item(i).SubItems != list.Item(i).SubItems) std::abort();
    }
    // What was read is written back the same, bytes after the texts too.
    MemoryStream again;
    SaveLogStream(back, &again, false);
    if (compress) {
      if (again.Bytes() != plain) std::abort();
    } else {
      plain = again.Bytes();
      if (plain != out.Bytes()) std::abort();
    }
  }
  return 0;
}
