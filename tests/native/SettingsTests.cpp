// Reading and writing the settings, and the start-with-Windows value,
// against an in-memory profile store and a recorded registry.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "core/Settings.h"
#include "core/StartWithWindows.h"
#include "platform/Exception.h"

namespace {

// Profile store in memory: sections of keys, every call recorded in order.
struct MemoryProfile : ProfileStore {
  // Keys are (section, key) pairs, so the same key name in two sections is stored separately.
  std::map<std::pair<std::string, std::string>, std::string> values;
  // Each successful write appends "section/key=value" in call order, which lets the tests check
  // both the values written and their sequence.
  std::vector<std::string> writes;
  // When left empty no key matches, so every write succeeds.
  std::string failAt;  // key whose write fails

  std::string ReadString(const std::string& s, const std::string& k,
                         const std::string& fallback) override {
    auto it = values.find({s, k});
    if (it == values.end()) return fallback;
    // Stored values longer than 2047 characters come back cut to their first 2047.
    return it->second.substr(0, 2047);
  }
  void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
    // The throw comes before storing and recording, so the failing key shows up in neither values
    // nor writes.
    if (k == failAt) throw IniFileError("Unable to write to C:\\Hourvane\\settings.ini");
    values[{s, k}] = v;
    writes.push_back(s + "/" + k + "=" + v);
  }
};

// Flags are tested in the order Always, WhenInactive, Never, and the first that holds names the
// mode; "none" means no flag is set.
const char* Mode(const Options& o) {
  if (o.Always()) return "Always";
  if (o.WhenInactive()) return "Active";
  if (o.Never()) return "Never";
  return "none";
}

// The expectations show how reading treats odd input: a limit of 150 is held at 99, while 5 or
// unparsable text reads as 20; a level of 300 becomes 255 and -5 becomes 0, and "0x64" is read as
// hex, giving 100; any nonzero number counts as true, while words and text with a trailing space
// keep the default; with Always and Active both set the mode read is Active.
TEST(Settings, ReadTable) {
  struct Case {
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> file;
    const char* mode;
    int level;
    bool startup, keepOnTop, taskbar;
    const char* limit;
  } cases[] = {
      {{{{"LogFile", "Limitto"}, "150"}}, "Active", 175, false, true, false, "99"},
      {{{{"LogFile", "Limitto"}, "5"}}, "Active", 175, false, true, false, "20"},
      {{{{"LogFile", "Limitto"}, "many"}}, "Active", 175, false, true, false, "20"},
      {{{{"Transperant", "Always"}, "1"}, {{"Transperant", "Active"}, "1"},
        {{"Transperant", "Never"}, "0"}},
       "Active", 175, false, true, false, "20"},
      {{{{"Transperant", "Always"}, "0"}, {{"Transperant", "Active"}, "0"},
        {{"Transperant", "Never"}, "1"}},
       "Never", 175, false, true, false, "20"},
      {{{{"Transperant", "Always"}, "0"}, {{"Transperant", "Active"}, "0"},
        {{"Transperant", "Never"}, "0"}},
       "none", 175, false, true, false, "20"},
      {{{{"Transperant", "Always"}, "1"}, {{"Transperant", "Active"}, "0"}},
       "Always", 175, false, true, false, "20"},
      {{{{"Transperant", "Value"}, "300"}}, "Active", 255, false, true, false, "20"},
      {{{{"Transperant", "Value"}, "-5"}}, "Active", 0, false, true, false, "20"},
      {{{{"Transperant", "Value"}, "0x64"}}, "Active", 100, false, true, false, "20"},
      {{{{"Settings", "KeepOntop"}, "2"}, {{"Settings", "Taskbar"}, "-1"}},
       "Active", 175, false, true, true, "20"},
      {{{{"Settings", "KeepOntop"}, "no"}, {{"Settings", "Taskbar"}, "yes"},
        {{"Transperant", "Active"}, "off"}},
       "Active", 175, false, true, false, "20"},
      {{{{"Settings", "KeepOntop"}, "0"}, {{"Settings", "Startup"}, "1"}},
       "Active", 175, true, false, false, "20"},
      {{{{"Settings", "Taskbar"}, " 1"}, {{"Settings", "KeepOntop"}, "0 "}},
       "Active", 175, false, true, true, "20"},
  };
  int n = 0;
  for (const Case& c : cases) {
    MemoryProfile file;
    for (const auto& kv : c.file) file.values[kv.first] = kv.second;
    Options o = ReadSettings(file);
    EXPECT_STREQ(Mode(o), c.mode) << "case " << n;
    EXPECT_EQ(o.level, c.level) << "case " << n;
    EXPECT_EQ(o.startWithWindows, c.startup) << "case " << n;
    EXPECT_EQ(o.keepOnTop, c.keepOnTop) << "case " << n;
    EXPECT_EQ(o.hideTaskbar, c.taskbar) << "case " << n;
    EXPECT_EQ(o.limitText, c.limit) << "case " << n;
    // The limit that is read is also the committed one, so it must equal LimitValue of the
    // expected text.
    EXPECT_EQ(o.committedLimit, LimitValue(c.limit)) << "case " << n << ": read is committed";
    ++n;
  }
}

TEST(Settings, FirstWriteIsTheDefaultsInOrder) {
  MemoryProfile file;
  Options o;
  // Default Options are written, so the list below is the full default set and the order in which
  // keys are written.
  WriteSettings(o, file);
  EXPECT_EQ(file.writes, (std::vector<std::string>{
                             "Transperant/Always=0", "Transperant/Active=1", "Transperant/Never=0",
                             "Transperant/Value=175", "Settings/Startup=0", "Settings/KeepOntop=1",
                             "Settings/Taskbar=0", "LogFile/Limitto=20"}));
}

TEST(Settings, WritesTheLimitAsTypedAndReadsItBackHeld) {
  struct Case {
    const char* typed;
    const char* written;
    const char* readBack;
  } cases[] = {{"150", "150", "99"}, {"5", "5", "20"}, {"-", "20", "20"}, {"$20", "32", "32"}};
  for (const Case& c : cases) {
    MemoryProfile file;
    Options o;
    o.limitText = c.typed;
    WriteSettings(o, file);
    EXPECT_EQ(file.writes.back(), std::string("LogFile/Limitto=") + c.written);
    EXPECT_EQ(ReadSettings(file).limitText, c.readBack) << c.typed;
  }
}

TEST(Settings, AFailedKeyStopsTheRest) {
  MemoryProfile file;
  file.failAt = "Startup";
  Options o;
  EXPECT_THROW(WriteSettings(o, file), IniFileError);
  // Only the four Transperant keys come before Startup, so four writes landed and none were
  // attempted after the failure.
  EXPECT_EQ(file.writes.size(), 4u);
}

// A registry that records what was asked of it.
struct RecordedRegistry : RegistryKey {
  std::map<std::string, std::map<std::string, std::string>> keys;
  // Empty when no key is open; WriteString and DeleteValue depend on it.
  std::string open;
  bool refuse = false;
  std::vector<std::string> calls;

  bool OpenKey(const std::string& key, bool canCreate) override {
    calls.push_back(std::string("open") + (canCreate ? "+create" : ""));
    // Without creation, a key that is not already present cannot be opened.
    if (refuse || (!canCreate && keys.count(key) == 0)) return false;
    // Opening with creation leaves an empty entry for the key even if nothing is written later.
    keys[key];
    open = key;
    return true;
  }
  void WriteString(const std::string& name, const std::string& value) override {
    calls.push_back("write");
    if (open.empty()) throw RegistryError("Failed to set data for '" + name + "'");
    keys[open][name] = value;
  }
  bool DeleteValue(const std::string& name) override {
    calls.push_back("delete");
    // Returns true only when a key is open and the value existed.
    return !open.empty() && keys[open].erase(name) == 1;
  }
  void CloseKey() override {
    calls.push_back("close");
    // Clearing the open key makes any later write without a new OpenKey throw.
    open.clear();
  }
};

TEST(StartWithWindows, RegisterAndUnregister) {
  RecordedRegistry reg;
  UpdateStartWithWindows(true, reg, "C:\\Program Files\\Hourvane\\hourvane.exe");
  EXPECT_EQ(reg.keys[kRunKey]["dedudez"], "\"C:\\Program Files\\Hourvane\\hourvane.exe\"");
  EXPECT_EQ(reg.calls, (std::vector<std::string>{"open+create", "write", "close"}));

  reg.calls.clear();
  // Removal opens without creating and deletes only the value, leaving the Run key entry in place.
  UpdateStartWithWindows(false, reg, "ignored");
  EXPECT_EQ(reg.keys[kRunKey].count("dedudez"), 0u);
  EXPECT_EQ(reg.calls, (std::vector<std::string>{"open", "delete", "close"}));

  // Clearing with nothing there, or with no key at all, is silent.
  EXPECT_NO_THROW(UpdateStartWithWindows(false, reg, "x"));
  RecordedRegistry empty;
  // A fresh registry has no Run key, so opening without creation fails and no error surfaces.
  EXPECT_NO_THROW(UpdateStartWithWindows(false, empty, "x"));
}

TEST(StartWithWindows, KeyThatCannotBeOpenedFailsAndIsClosed) {
  RecordedRegistry reg;
  reg.refuse = true;
  try {
    UpdateStartWithWindows(true, reg, "C:\\h.exe");
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    // The message matches the one RecordedRegistry::WriteString raises when no key is open.
    EXPECT_EQ(e.Message(), "Failed to set data for 'dedudez'");
  }
  // Even after the failure, the key is still closed as the last step.
  EXPECT_EQ(reg.calls.back(), "close");
}

}  // namespace
