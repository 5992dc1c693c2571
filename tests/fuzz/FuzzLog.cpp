// The log reader on arbitrary bytes, compressed or plain: it must stop at
// the end of the data, never read past it, and allocate nothing by a count
// taken from the file (the run uses -malloc_limit_mb). Whatever it read
// must save and read back the same.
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
  for (size_t i = 0; i < list.Count(); ++i) {
    const LogItem& item = list.Item(i);
    if (item.Caption.size() > kLogTextFieldSize) std::abort();
    for (const std::string& s : item.SubItems) {
      if (s.size() > kLogTextFieldSize) std::abort();
    }
  }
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
  }
  return 0;
}
