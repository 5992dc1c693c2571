// The file system of the native build: the tests and the fuzzers.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

std::string ErrnoText(int code) { return std::strerror(code); }

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  void Adopt(int fd) {
    Reset();
    fd_ = fd;
  }
  bool Valid() const { return fd_ >= 0; }
  // Closes now; returns the errno of a failed close, or 0.
  int Reset() {
    if (fd_ < 0) return 0;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

class FdStream : public Stream {
 public:
  FdStream() = default;

  void Adopt(int fd) { fd_.Adopt(fd); }
  int Fd() const { return fd_.Get(); }
  // Returns the errno of a failed close, or 0.
  int CloseNow() { return fd_.Reset(); }

  // Short counts only at the end of the file or on an error; the callers'
  // ReadBuffer/WriteBuffer turn those into ReadError/WriteError.
  size_t Read(void* buffer, size_t count) override {
    if (!fd_.Valid()) return 0;
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_.Get(), static_cast<char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  size_t Write(const void* buffer, size_t count) override {
    if (!fd_.Valid()) return 0;
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_.Get(), static_cast<const char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  int64_t Position() const override {
    if (!fd_.Valid()) return 0;
    off_t at = ::lseek(fd_.Get(), 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<int64_t>(at);
  }

  void SetPosition(int64_t position) override {
    if (position < 0) position = 0;
    if (fd_.Valid() && ::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) < 0) {
      throw StreamError("Invalid stream operation");
    }
  }

  int64_t Size() const override {
    struct stat st;
    if (!fd_.Valid() || ::fstat(fd_.Get(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
  }

 private:
  UniqueFd fd_;
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.exists = true;
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.lastWrite = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
                    static_cast<uint64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(std::string path, std::string tempPath)
      : path_(std::move(path)), tempPath_(std::move(tempPath)) {}

  ~PosixReplacementFile() override {
    if (created_ && !committed_) {
      file_.CloseNow();
      ::unlink(tempPath_.c_str());
    }
  }

  // One name beside the log, so a save that died leaves at most one stale
  // file, and the next save clears it.
  void Create() {
    ::unlink(tempPath_.c_str());
    int fd = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw FileCreateError(FCreateErrorText(path_, ErrnoText(errno)));
    file_.Adopt(fd);
    created_ = true;
  }

  size_t Read(void* buffer, size_t count) override { return file_.Read(buffer, count); }
  size_t Write(const void* buffer, size_t count) override { return file_.Write(buffer, count); }
  int64_t Position() const override { return file_.Position(); }
  void SetPosition(int64_t position) override { file_.SetPosition(position); }
  int64_t Size() const override { return file_.Size(); }

  // Nothing on POSIX keeps a file from being renamed over: no waiting.
  FileStamp Commit(bool) override {
    if (committed_) return committedStamp_;
    // A file that did not reach the disk must not replace one that did.
    int error = ::fsync(file_.Fd()) != 0 ? errno : 0;
    int closeError = file_.CloseNow();
    if (error == 0) error = closeError;
    FileStamp stamp = StampOf(tempPath_);
    if (error == 0 && ::rename(tempPath_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) throw FileCreateError(FCreateErrorText(path_, ErrnoText(error)));
    committed_ = true;
    committedStamp_ = stamp;
    SyncFolder();
    return stamp;
  }

 private:
  // The rename itself is on disk only once the folder is; the new log is
  // already in place, so a failure here is not worth an error.
  void SyncFolder() const {
    size_t slash = path_.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
  }

  FdStream file_;
  std::string path_;
  std::string tempPath_;
  bool created_ = false;
  bool committed_ = false;
  FileStamp committedStamp_;
};

class PosixFileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::unique_ptr<Stream> OpenRead(const std::string& path) override {
    auto stream = std::make_unique<FdStream>();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileOpenError(FOpenErrorText(path, ErrnoText(errno)));
    stream->Adopt(fd);
    return stream;
  }

  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override {
    auto file = std::make_unique<PosixReplacementFile>(path, ReplacementTempPath(path));
    file->Create();
    return file;
  }

  bool CopyToNew(const std::string& from, const std::string& to) override {
    std::unique_ptr<Stream> source = OpenRead(from);
    FdStream copy;
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return false;
      throw FileCreateError(FCreateErrorText(to, ErrnoText(errno)));
    }
    copy.Adopt(fd);
    // Whatever goes wrong from here, no half copy stays behind.
    struct Unfinished {
      FdStream& copy;
      const std::string& path;
      bool done = false;
      ~Unfinished() {
        if (done) return;
        copy.CloseNow();
        ::unlink(path.c_str());
      }
    } unfinished{copy, to};
    char buffer[65536];
    for (;;) {
      size_t got = source->Read(buffer, sizeof buffer);
      if (got == 0) break;
      copy.WriteBuffer(buffer, got);
    }
    if (source->Position() != source->Size()) throw ReadError("Stream read error");
    int error = ::fsync(copy.Fd()) != 0 ? errno : 0;
    int closeError = copy.CloseNow();
    if (error == 0) error = closeError;
    if (error != 0) throw FileCreateError(FCreateErrorText(to, ErrnoText(error)));
    unfinished.done = true;
    return true;
  }

  FileStamp Stamp(const std::string& path) override { return StampOf(path); }

  bool MoveToNew(const std::string& from, const std::string& to) override {
    // link then unlink: a rename that never replaces what is there.
    if (::link(from.c_str(), to.c_str()) != 0) {
      if (errno == EEXIST) return false;
      throw FileCreateError(FCreateErrorText(to, ErrnoText(errno)));
    }
    ::unlink(from.c_str());
    return true;
  }

  std::unique_ptr<Stream> OpenAppend(const std::string& path) override {
    auto stream = std::make_unique<FdStream>();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) throw FileOpenError(FOpenErrorText(path, ErrnoText(errno)));
    stream->Adopt(fd);
    return stream;
  }
};

}  // namespace

FileSystem& DefaultFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

std::string PathForDisplay(const std::string& path) { return path; }
