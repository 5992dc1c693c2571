// The settings reader over arbitrary INI text: every value read must land
// inside its option's range, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "core/Settings.h"

namespace {
// Sections of key=value lines, first occurrence wins, as the profile
// functions read them; blanks around keys and values are dropped.
class IniText : public ProfileStore {
 public:
  explicit IniText(const std::string& text) {
    std::string section;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = Trim(text.substr(pos, end - pos));
      pos = end + 1;
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        section = line.substr(1, line.size() - 2);
      } else if (size_t eq = line.find('='); eq != std::string::npos) {
        values_.emplace(std::make_pair(section, Trim(line.substr(0, eq))),
                        Trim(line.substr(eq + 1)).substr(0, 2047));
      }
    }
  }
  std::string ReadString(const std::string& s, const std::string& k,
                         const std::string& fallback) override {
    auto it = values_.find({s, k});
    return it == values_.end() ? fallback : it->second;
  }
  void WriteString(const std::string&, const std::string&, const std::string&) override {}

 private:
  static std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
  }
  std::map<std::pair<std::string, std::string>, std::string> values_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniText ini(std::string(reinterpret_cast<const char*>(data), size));
  Options options = ReadSettings(ini);
  int checked = options.Always() + options.WhenInactive() + options.Never();
  if (checked > 1) std::abort();
  if (options.level < kMinLevel || options.level > kMaxLevel) std::abort();
  int32_t limit = options.Limit();
  if (limit < kMinLimit || limit > kMaxLimit || options.committedLimit != limit) std::abort();
  return 0;
}
