// The file system of the Windows build: UTF-8 paths through the
// wide-character functions.
#include <windows.h>

#include <string>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// changed: the log was written while a save waited (TargetChangedError).
[[noreturn]] void RaiseCreateError(const std::string& path, DWORD code, bool changed = false) {
  std::string text = FCreateErrorText(path, SystemErrorText(code));
  if (changed) throw TargetChangedError(std::move(text));
  throw FileCreateError(std::move(text));
}

FileStamp StampOf(const std::wstring& path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return stamp;
  }
  stamp.exists = true;
  stamp.size = static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 |
                                    data.nFileSizeLow);
  stamp.lastWrite = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                    data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

bool ReadOnly(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The new log is written to ReplacementTempPath in the log's folder; one fixed
// name, so a save that died leaves at most one stale file, and the next
// save overwrites it. The file is held open until it is in place, shared
// only for the move: another copy's save cannot empty it, and takes the
// second name instead.
class Win32ReplacementFile : public ReplacementFile {
 public:
  explicit Win32ReplacementFile(const std::string& path)
      : path_(path), widePath_(WideFromUtf8(path)) {}

  ~Win32ReplacementFile() override {
    if (temp_ && !committed_) {
      temp_->Close();
      DeleteFileW(wideTempPath_.c_str());
    }
  }

  void Create() {
    // Holding the log open lets others read it but not write it while the
    // save runs; a program that already writes it makes this open fail, as
    // the save would have.
    if (!OpenGuard()) {
      DWORD error = GetLastError();
      // No log yet, or no folder: creating the new file tells which.
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) RaiseCreateError(path_, error);
    }
    // What this copy read; the log cannot change while the guard is held.
    logStamp_ = StampOf(widePath_);
    // A read-only log is the user's choice: Windows refuses to replace it,
    // and no wait changes that.
    if (logStamp_.exists && ReadOnly(widePath_)) RaiseCreateError(path_, ERROR_ACCESS_DENIED);
    // A leftover the program cannot write (a folder, a read-only file), or
    // another copy's save that holds the first name, must not stop every
    // save: the second name is taken instead. The error names the file that
    // could not be made, not the log, which is fine.
    DWORD firstError = ERROR_SUCCESS;
    for (int which = 0; which < kReplacementTempNames; ++which) {
      const std::string tempPath = ReplacementTempPath(path_, which);
      temp_ = FileStream::Open(tempPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                               CREATE_ALWAYS);
      if (temp_) {
        wideTempPath_ = WideFromUtf8(tempPath);
        return;
      }
      DWORD error = GetLastError();
      if (which == 0) firstError = error;
      if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    }
    // No folder: it is the log that cannot be made there.
    RaiseCreateError(firstError == ERROR_PATH_NOT_FOUND ? path_ : ReplacementTempPath(path_),
                     firstError);
  }

  size_t Read(void* buffer, size_t count) override { return temp_->Read(buffer, count); }
  size_t Write(const void* buffer, size_t count) override { return temp_->Write(buffer, count); }
  int64_t Position() const override { return temp_->Position(); }
  void SetPosition(int64_t position) override { temp_->SetPosition(position); }
  int64_t Size() const override { return temp_->Size(); }

  FileStamp Commit(bool waitForReaders) override {
    if (committed_) return committedStamp_;
    const HANDLE file = temp_->Handle();
    if (!FlushFileBuffers(file)) RaiseCreateError(path_, GetLastError());
    // Its last-write time set by hand, so that closing it after the move
    // does not change it again: the rename keeps the size and the time, and
    // until the file is closed nobody else may write it, so this is what
    // this copy wrote.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    if (!SetFileTime(file, nullptr, nullptr, &now)) RaiseCreateError(path_, GetLastError());
    const FileStamp stamp = StampOf(wideTempPath_);
    // Windows (and Wine) refuse to replace a file that is open, even one
    // shared for deletion, so the guard goes just before the move. A reader
    // that holds the log for a moment (a backup, a virus scanner, another
    // copy reading it) is waited for where the caller can wait; the log is
    // not guarded meanwhile, so another copy's save is not held up by this
    // one, and before each further try the log must still be what this copy
    // read, or a backup put back or another copy's save would be written
    // over unread. One that keeps it fails the save and the old log stays.
    const int attempts = waitForReaders ? kReplaceAttempts : 1;
    for (int attempt = 1;; ++attempt) {
      DWORD error;
      if (attempt > 1) {
        Sleep(kReplaceWaitMs);
        // Taken again, the guard shows that nobody writes the log now.
        const bool guarded = OpenGuard();
        error = GetLastError();
        if (StampOf(widePath_) != logStamp_) RaiseCreateError(path_, ERROR_SHARING_VIOLATION, true);
        if (!guarded && error != ERROR_FILE_NOT_FOUND) {
          if (attempt == attempts) RaiseCreateError(path_, error);
          continue;
        }
      }
      guard_.Close();
      if (MoveFileExW(wideTempPath_.c_str(), widePath_.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        break;
      }
      error = GetLastError();
      const bool held = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
                        !ReadOnly(widePath_);
      if (!held || attempt == attempts) RaiseCreateError(path_, error);
    }
    temp_->Close();
    committed_ = true;
    committedStamp_ = stamp;
    return stamp;
  }

 private:
  // Up to half a second for a reader to let go of the log.
  static constexpr int kReplaceAttempts = 11;
  static constexpr DWORD kReplaceWaitMs = 50;

  bool OpenGuard() {
    guard_ = FileHandle(CreateFileW(widePath_.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return guard_.Valid();
  }

  std::string path_;
  std::wstring widePath_;
  std::wstring wideTempPath_;
  FileHandle guard_;
  FileStamp logStamp_;
  std::unique_ptr<FileStream> temp_;
  bool committed_ = false;
  FileStamp committedStamp_;
};

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override {
    DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  std::unique_ptr<Stream> OpenRead(const std::string& path) override {
    return FileStream::OpenRead(path);
  }

  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override {
    auto file = std::make_unique<Win32ReplacementFile>(path);
    file->Create();
    return file;
  }

  bool CopyToNew(const std::string& from, const std::string& to) override {
    const std::wstring wideTo = WideFromUtf8(to);
    if (GetFileAttributesW(wideTo.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    std::unique_ptr<FileStream> source = FileStream::OpenRead(from);
    std::unique_ptr<FileStream> copy = FileStream::Open(to, GENERIC_WRITE, 0, CREATE_NEW);
    if (!copy) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
      RaiseCreateError(to, error);
    }
    // Whatever goes wrong from here, no half copy stays behind.
    struct Unfinished {
      FileStream& copy;
      const std::wstring& path;
      bool done = false;
      ~Unfinished() {
        if (done) return;
        copy.Close();
        DeleteFileW(path.c_str());
      }
    } unfinished{*copy, wideTo};
    char buffer[65536];
    for (;;) {
      size_t got = source->Read(buffer, sizeof buffer);
      if (got == 0) break;
      copy->WriteBuffer(buffer, got);
    }
    if (source->Position() != source->Size()) throw ReadError("Stream read error");
    if (!copy->FlushAndClose()) RaiseCreateError(to, GetLastError());
    unfinished.done = true;
    return true;
  }

  FileStamp Stamp(const std::string& path) override { return StampOf(WideFromUtf8(path)); }

  bool MoveToNew(const std::string& from, const std::string& to) override {
    const std::wstring wideFrom = WideFromUtf8(from);
    const std::wstring wideTo = WideFromUtf8(to);
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    RaiseCreateError(to, error);
  }

  std::unique_ptr<Stream> OpenAppend(const std::string& path) override {
    // Append access alone makes every write go to the end of the file. The
    // share mode keeps a second writer (another user's copy) out until this
    // one is done, so rows never mix; it is waited for a moment, as it
    // holds the file for one append only.
    for (int attempt = 1;; ++attempt) {
      std::unique_ptr<FileStream> file =
          FileStream::Open(path, GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS);
      if (file) return file;
      const DWORD error = GetLastError();
      if (error != ERROR_SHARING_VIOLATION || attempt == kAppendAttempts) {
        throw FileOpenError(FOpenErrorText(path, SystemErrorText(error)));
      }
      Sleep(kAppendWaitMs);
    }
  }

 private:
  static constexpr int kAppendAttempts = 10;
  static constexpr DWORD kAppendWaitMs = 20;
};

}  // namespace

FileSystem& DefaultFileSystem() {
  static Win32FileSystem fs;
  return fs;
}

std::string PathForDisplay(const std::string& path) { return AnsiFromWide(WideFromUtf8(path)); }
