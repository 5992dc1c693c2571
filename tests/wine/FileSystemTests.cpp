// The Windows file functions under the log: sharing, the error texts, and
// the replacement of the log file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "log/LogFile.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/SystemError.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A new empty folder under the temp path for one test. When the test ends, it is removed along
// with the files in it.
class TempFolder {
 public:
  TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The search starts at the tick count and counts up until CreateDirectory succeeds, so a
    // folder of that name that already exists is skipped, never reused.
    for (unsigned n = GetTickCount(); path_.empty(); ++n) {
      std::string candidate = std::string(base) + "hv-log-" + std::to_string(n);
      if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
  }
  ~TempFolder() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // Only top-level files are deleted. For "." and "..", DeleteFile just fails, and the tests
        // remove any subfolder they make themselves.
        DeleteFileA((path_ + "\\" + found.cFileName).c_str());
      } while (FindNextFileA(search, &found));
      FindClose(search);
    }
    // RemoveDirectory succeeds only on an empty folder, hence the file loop first.
    RemoveDirectoryA(path_.c_str());
  }
  // dir / "name" joins the folder and the name with a backslash.
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Another program's handle on a file, closed when the test is done with it.
class OtherHandle {
 public:
  // error_ is read straight after CreateFile, so a test can check why the open failed before any
  // other call changes the last error.
  OtherHandle(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)),
        error_(GetLastError()) {}
  ~OtherHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  // Not copyable: two copies would close the same handle twice.
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  DWORD Error() const { return error_; }

 private:
  HANDLE handle_;
  DWORD error_;
};

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The whole file, through the program's FileStream, sized from Size() and read in one ReadBuffer
// call.
Bytes ReadAll(const std::string& path) {
  std::unique_ptr<FileStream> s = FileStream::OpenRead(path);
  Bytes b(static_cast<size_t>(s->Size()));
  s->ReadBuffer(b.data(), b.size());
  return b;
}

// Create replaces any file already there. The tests below rely on this when they write "old log"
// over a log that holds newer bytes.
void WriteAll(const std::string& path, const std::string& text) {
  std::unique_ptr<FileStream> s = FileStream::Create(path);
  s->WriteBuffer(text.data(), text.size());
}

// The message must be the prefix followed by exactly SystemErrorText(code). That text must not end
// in a full stop, line break or space, so the system's wording is used trimmed.
void ExpectErrorText(const std::string& message, const std::string& prefix, DWORD code) {
  ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
  std::string reason = message.substr(prefix.size());
  ASSERT_FALSE(reason.empty()) << message;
  EXPECT_EQ(reason, SystemErrorText(code));
  char last = reason.back();
  EXPECT_TRUE(last != '.' && last != '\r' && last != '\n' && last != ' ') << message;
}

// A one-row list, caption "new run" with one subitem. It is returned so a test can fill and use it
// in one expression.
RunLog& SampleList(RunLog& list) {
  LogItem* item = list.Add();
  list.SetCaption(item, "new run");
  list.AddSubItem(item, "12:00");
  return list;
}

// While another handle writes, OpenRead fails with a sharing violation and LoadLogFile throws
// without touching the list, so its one row stays.
TEST(Win32Files, OpenReadSharesOnlyWithReaders) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  WriteAll(log, "old");
  {
    OtherHandle writer(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.Valid());
    try {
      DefaultFileSystem().OpenRead(log);
      ADD_FAILURE() << "opened a file another program writes";
    } catch (const FileOpenError& e) {
      ExpectErrorText(e.Message(), "Cannot open file \"" + log + "\". ", ERROR_SHARING_VIOLATION);
    }
    RunLog list;
    list.Add();
    EXPECT_THROW(LoadLogFile(list, log), FileOpenError);
    EXPECT_EQ(list.Count(), 1u);
  }
  // While the program reads, others may also read but not write, so OpenRead shares reading only.
  std::unique_ptr<Stream> reading = DefaultFileSystem().OpenRead(log);
  OtherHandle reader(log, GENERIC_READ, FILE_SHARE_READ);
  EXPECT_TRUE(reader.Valid());
  OtherHandle writer(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_FALSE(writer.Valid());
  EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

  EXPECT_TRUE(DefaultFileSystem().FileExists(log));
  EXPECT_FALSE(DefaultFileSystem().FileExists(dir / "none.log"));
  CreateDirectoryA((dir / "folder").c_str(), nullptr);
  // A folder is not a file: FileExists is false, and LoadLogFile returns false rather than
  // throwing.
  EXPECT_FALSE(DefaultFileSystem().FileExists(dir / "folder"));
  RunLog list;
  EXPECT_FALSE(LoadLogFile(list, dir / "folder"));
  RemoveDirectoryA((dir / "folder").c_str());
}

TEST(Win32Files, SaveReplacesTheLogAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  RunLog list;
  SampleList(list);
  // Both formats are saved, each over an existing log and a stale .tmp left by a save that died.
  for (bool compress : {true, false}) {
    WriteAll(log, "old log");
    WriteAll(log + ".tmp", "stale file of a save that died");
    ASSERT_TRUE(SaveLogFile(list, log, compress));
    MemoryStream wanted;
    SaveLogStream(list, &wanted, compress);
    // The file must hold byte for byte what SaveLogStream writes to memory, so saving to disk adds
    // and drops nothing.
    EXPECT_EQ(ReadAll(log), wanted.Bytes());
    EXPECT_FALSE(Exists(log + ".tmp"));
    RunLog back;
    ASSERT_TRUE(LoadLogFile(back, log));
    ASSERT_EQ(back.Count(), 1u);
    EXPECT_EQ(back.Item(0).Caption, "new run");
  }
  DeleteFileA(log.c_str());
  ASSERT_TRUE(SaveLogFile(list, log, true));  // no log yet
  EXPECT_TRUE(Exists(log));
  EXPECT_FALSE(Exists(log + ".tmp"));
}

TEST(Win32Files, FailedSaveNamesTheLogAndLeavesItWhole) {
  TempFolder dir;
  RunLog list;
  SampleList(list);

  // For a folder that does not exist, the error names the full path and carries the system's
  // path-not-found text.
  const std::string nowhere = dir / "missing\\run.log";
  try {
    SaveLogFile(list, nowhere, true);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const FileCreateError& e) {
    ExpectErrorText(e.Message(), "Cannot create file \"" + nowhere + "\". ", ERROR_PATH_NOT_FOUND);
  }

  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  {
    // Although this writer shares delete too, the save still fails with a sharing violation, the
    // seven old bytes stay and no .tmp is left.
    OtherHandle writer(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(writer.Valid());
    try {
      SaveLogFile(list, log, true);
      ADD_FAILURE() << "saved over a file another program writes";
    } catch (const FileCreateError& e) {
      ExpectErrorText(e.Message(), "Cannot create file \"" + log + "\". ", ERROR_SHARING_VIOLATION);
    }
  }
  EXPECT_EQ(ReadAll(log), (Bytes{'o', 'l', 'd', ' ', 'l', 'o', 'g'}));
  EXPECT_FALSE(Exists(log + ".tmp"));
}

// The thread's body closes the reader 150 ms after it starts, while the save is meant to be
// waiting on it.
DWORD WINAPI CloseAfterAMoment(void* handle) {
  Sleep(150);
  CloseHandle(static_cast<HANDLE>(handle));
  return 0;
}

// A reader that holds the log for a moment (a backup, a virus scanner,
// another copy reading it) when the save puts the new log in place: the save
// waits for it and goes through. One that keeps holding it fails the save,
// with the old log whole.
TEST(Win32Files, SaveWaitsForAReaderThatLetsGoOfTheLog) {
  TempFolder dir;
  RunLog list;
  SampleList(list);
  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  HANDLE reader = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The thread owns the reader handle from here and closes it. The test never closes it itself.
  HANDLE letGo = CreateThread(nullptr, 0, CloseAfterAMoment, reader, 0, nullptr);
  ASSERT_NE(letGo, nullptr);
  // The save must outlast the 150 ms the reader holds on, then go through without throwing.
  EXPECT_NO_THROW(SaveLogFile(list, log, true));
  WaitForSingleObject(letGo, INFINITE);
  CloseHandle(letGo);
  MemoryStream wanted;
  SaveLogStream(list, &wanted, true);
  EXPECT_EQ(ReadAll(log), wanted.Bytes());
  EXPECT_FALSE(Exists(log + ".tmp"));

  WriteAll(log, "old log");
  {
    OtherHandle holder(log, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(holder.Valid());
    EXPECT_THROW(SaveLogFile(list, log, true), FileCreateError);
  }
  EXPECT_EQ(ReadAll(log), (Bytes{'o', 'l', 'd', ' ', 'l', 'o', 'g'}));
  EXPECT_FALSE(Exists(log + ".tmp"));
}

// Another copy's save, or another program, holds the first temporary name:
// the save goes through the second, as past a read-only leftover. A read-only
// log is the user's: it is refused at once, not waited for, and stays as it is.
TEST(Win32Files, HeldTemporaryNameTakesTheSecondAndAReadOnlyLogIsRefusedAtOnce) {
  TempFolder dir;
  RunLog list;
  SampleList(list);
  MemoryStream wanted;
  SaveLogStream(list, &wanted, true);
  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  WriteAll(log + ".tmp", "another save's file");
  {
    // The holder shares only delete, so the save cannot open this .tmp. It must take the next
    // name, .tmp.1, and leave none of it once the log is in place.
    OtherHandle holder(log + ".tmp", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE);
    ASSERT_TRUE(holder.Valid());
    EXPECT_NO_THROW(SaveLogFile(list, log, true));
  }
  EXPECT_EQ(ReadAll(log), wanted.Bytes());
  const std::string theirs = "another save's file";
  EXPECT_EQ(ReadAll(log + ".tmp"), Bytes(theirs.begin(), theirs.end())) << "not emptied";
  EXPECT_FALSE(Exists(log + ".tmp.1"));

  WriteAll(log, "old log");
  ASSERT_TRUE(SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    SaveLogFile(list, log, true);
    ADD_FAILURE() << "replaced a read-only log";
  } catch (const FileCreateError& e) {
    ExpectErrorText(e.Message(), "Cannot create file \"" + log + "\". ", ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(ReadAll(log), (Bytes{'o', 'l', 'd', ' ', 'l', 'o', 'g'}));
  // The read-only flag must still be set, and the second temporary name must not be left behind
  // either.
  EXPECT_NE(GetFileAttributesA(log.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(Exists(log + ".tmp.1"));
  SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save that waits for a reader, on a thread of its own: what its commit
// ended with.
struct WaitingCommit {
  ReplacementFile* file;
  // Failed until Commit returns (Moved) or throws. TargetChangedError gives Changed, and any other
  // Exception stays Failed.
  enum { Moved, Changed, Failed } result = Failed;
  HANDLE thread = nullptr;
  static DWORD WINAPI Run(void* self) {
    WaitingCommit& c = *static_cast<WaitingCommit*>(self);
    try {
      c.file->Commit(true);
      c.result = Moved;
    } catch (const TargetChangedError&) {
      c.result = Changed;
    } catch (const Exception&) {
      c.result = Failed;
    }
    return 0;
  }
  // The thread gets this object's address, so the WaitingCommit must outlive Join.
  void Start() { thread = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
  void Join() {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
};

// A backup put back over the log while a save waits for a reader: the save
// gives up (for the log to be read again), and the backup stays.
TEST(Win32Files, WaitingSaveGivesUpWhenTheLogIsWrittenMeanwhile) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  // The reader shares writing, so the backup below can still be written over the log while the
  // save waits on this handle.
  HANDLE reader = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::unique_ptr<ReplacementFile> save = DefaultFileSystem().CreateReplacement(log);
  save->WriteBuffer("this copy's log", 15);
  WaitingCommit commit{save.get()};
  commit.Start();
  // 120 ms lets the commit start waiting on the reader before the backup is written.
  Sleep(120);
  const std::string backup = "the backup put back";
  bool written = false;
  // Up to 100 tries, 2 ms apart: opening the log for writing can fail for a moment while the
  // save's commit holds it.
  for (int i = 0; i < 100 && !written; ++i) {
    HANDLE writer = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE) {
      Sleep(2);  // the save's guard, for a moment
      continue;
    }
    DWORD put = 0;
    written = WriteFile(writer, backup.data(), static_cast<DWORD>(backup.size()), &put, nullptr) &&
              put == backup.size();
    CloseHandle(writer);
  }
  EXPECT_TRUE(written);
  // Only now does the reader let go. The save must see that the log changed and throw
  // TargetChangedError rather than move its file over the backup.
  CloseHandle(reader);
  commit.Join();
  EXPECT_EQ(commit.result, WaitingCommit::Changed);
  EXPECT_EQ(ReadAll(log), Bytes(backup.begin(), backup.end()));
  // Destroying the uncommitted replacement must remove its .tmp.
  save.reset();
  EXPECT_FALSE(Exists(log + ".tmp"));
}

// Two copies saving into one log at once (two users' sessions at shut-down)
// while a reader holds it: the second takes the other temporary name, so
// neither empties the other's file; one puts its whole file in place and the
// other gives up to read that first.
TEST(Win32Files, TwoWaitingSavesNeitherEmptiesTheOthersFile) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  HANDLE reader = CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const std::string first = "the first copy's log", second = "the second copy's log, longer";
  std::unique_ptr<ReplacementFile> a = DefaultFileSystem().CreateReplacement(log);
  a->WriteBuffer(first.data(), first.size());
  WaitingCommit commitA{a.get()};
  commitA.Start();
  // 60 ms lets A start waiting before B is created.
  Sleep(60);
  std::unique_ptr<ReplacementFile> b = DefaultFileSystem().CreateReplacement(log);
  EXPECT_TRUE(Exists(log + ".tmp.1")) << "the second copy took the first's name";
  b->WriteBuffer(second.data(), second.size());
  WaitingCommit commitB{b.get()};
  commitB.Start();
  Sleep(100);
  CloseHandle(reader);
  commitA.Join();
  commitB.Join();
  const Bytes now = ReadAll(log);
  // Either copy may win, by thread timing. Whichever moved its file, the other must report
  // Changed, and the log must hold the winner's bytes in full.
  if (commitA.result == WaitingCommit::Moved) {
    EXPECT_EQ(commitB.result, WaitingCommit::Changed);
    EXPECT_EQ(now, Bytes(first.begin(), first.end()));
  } else {
    EXPECT_EQ(commitA.result, WaitingCommit::Changed);
    EXPECT_EQ(commitB.result, WaitingCommit::Moved);
    EXPECT_EQ(now, Bytes(second.begin(), second.end()));
  }
  // Once both replacements are destroyed, neither temporary name may remain.
  a.reset();
  b.reset();
  EXPECT_FALSE(Exists(log + ".tmp"));
  EXPECT_FALSE(Exists(log + ".tmp.1"));
}

TEST(Win32Files, LogIsGuardedWhileTheReplacementIsWritten) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  WriteAll(log, "old log");
  {
    // While a replacement exists, no other writer can open the log, even one sharing delete, yet
    // readers still see the old bytes.
    std::unique_ptr<ReplacementFile> r = DefaultFileSystem().CreateReplacement(log);
    r->WriteBuffer("new", 3);
    OtherHandle writer(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_FALSE(writer.Valid());
    EXPECT_EQ(writer.Error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadAll(log), (Bytes{'o', 'l', 'd', ' ', 'l', 'o', 'g'}));  // readers may
    EXPECT_TRUE(Exists(log + ".tmp"));
  }  // not committed
  // Dropped without Commit, the replacement leaves the log unchanged and takes its .tmp with it.
  EXPECT_EQ(ReadAll(log), (Bytes{'o', 'l', 'd', ' ', 'l', 'o', 'g'}));
  EXPECT_FALSE(Exists(log + ".tmp"));
  OtherHandle writer(log, GENERIC_WRITE, 0);
  EXPECT_TRUE(writer.Valid());  // the guard is gone with the replacement
}

TEST(Win32Files, CopyToNewCopiesExactlyAndNeverOverwrites) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  std::string bytes;
  // i/251 shifts the pattern every 251 bytes, so it does not simply repeat every 256, and a block
  // copied to the wrong place would not compare equal.
  for (int i = 0; i < 150000; ++i) bytes.push_back(static_cast<char>(i * 7 + i / 251));
  WriteAll(log, bytes);
  ASSERT_TRUE(DefaultFileSystem().CopyToNew(log, dir / "copy"));
  EXPECT_EQ(ReadAll(dir / "copy"), Bytes(bytes.begin(), bytes.end()));
  EXPECT_EQ(ReadAll(log), Bytes(bytes.begin(), bytes.end()));

  WriteAll(dir / "taken", "earlier");
  // An existing target is never overwritten: the call returns false and the target keeps its seven
  // bytes.
  EXPECT_FALSE(DefaultFileSystem().CopyToNew(log, dir / "taken"));
  EXPECT_EQ(ReadAll(dir / "taken"), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  CreateDirectoryA((dir / "folder").c_str(), nullptr);
  // A folder as the target also gives false rather than an exception.
  EXPECT_FALSE(DefaultFileSystem().CopyToNew(log, dir / "folder"));
  RemoveDirectoryA((dir / "folder").c_str());

  {
    OtherHandle holder(log, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(holder.Valid());
    // A source held exclusively throws FileOpenError, and no target file is left behind.
    EXPECT_THROW(DefaultFileSystem().CopyToNew(log, dir / "held"), FileOpenError);
    EXPECT_FALSE(Exists(dir / "held"));
  }
  const std::string nowhere = dir / "missing\\copy";
  try {
    DefaultFileSystem().CopyToNew(log, nowhere);
    ADD_FAILURE() << "copied into a missing folder";
  } catch (const FileCreateError& e) {
    ExpectErrorText(e.Message(), "Cannot create file \"" + nowhere + "\". ", ERROR_PATH_NOT_FOUND);
  }
}

TEST(Win32Files, FileStreamReadsWritesAndSeeks) {
  TempFolder dir;
  const std::string path = dir / "data.bin";
  std::unique_ptr<FileStream> s = FileStream::Create(path);
  s->WriteBuffer("0123456789", 10);
  EXPECT_EQ(s->Position(), 10);
  EXPECT_EQ(s->Size(), 10);
  s->SetPosition(3);
  char got[8] = {};
  // Reading 8 bytes from position 3 of 10 returns the 7 that are left. Read reports a short count
  // rather than failing, and at the end it returns 0.
  EXPECT_EQ(s->Read(got, 8), 7u);
  EXPECT_EQ(std::string(got, 7), "3456789");
  EXPECT_EQ(s->Read(got, 1), 0u);
  EXPECT_THROW(FileStream::OpenRead(path), FileOpenError);  // Create shares with nobody
  s.reset();
  std::unique_ptr<FileStream> reading = FileStream::OpenRead(path);
  EXPECT_EQ(reading->Write("x", 1), 0u);  // a read-only handle takes nothing
  // WriteBuffer turns a short write into WriteError, where Write only returns the count.
  EXPECT_THROW(reading->WriteBuffer("x", 1), WriteError);
}

TEST(Win32Captions, DefaultCompareIsTheLocaleOrder) {
  CaptionCompare compare = DefaultCaptionCompare();
  EXPECT_LT(compare("a", "B"), 0);  // byte order would put "B" first
  EXPECT_LT(compare("b", "B"), 0);  // same letter: lower case first
  EXPECT_EQ(compare("run", "run"), 0);
  RunLog list;
  // The list keeps its rows in the compare's order: added as B, a, b, they read a, b, B.
  for (const char* caption : {"B", "a", "b"}) list.SetCaption(list.Add(), caption);
  EXPECT_EQ(list.Item(0).Caption, "a");
  EXPECT_EQ(list.Item(1).Caption, "b");
  EXPECT_EQ(list.Item(2).Caption, "B");
}

}  // namespace
