// Files in memory for the native tests: a replacement takes `room` bytes
// and then refuses more; a path in `held` is open in another program that
// shares it with nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<std::string> held;
  size_t room = SIZE_MAX;
  bool failCommit = false;
  std::function<void()> afterCommit;
  std::function<void()> beforeMove;
  std::function<void()> onReplacement;  // another program's save landing meanwhile
  // A reader holding the log when a save that may wait moves its file: this
  // runs while it waits (once), and a change of the log meanwhile gives up.
  std::function<void()> whileWaiting;
  int open = 0;  // replacements alive
  int reads = 0;  // files opened for reading

  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  std::unique_ptr<Stream> OpenRead(const std::string& path) override {
    if (files.count(path) == 0) throw FileOpenError(FOpenErrorText(path, "missing"));
    if (held.count(path) != 0) throw FileOpenError(FOpenErrorText(path, "in use"));
    ++reads;
    return std::unique_ptr<Stream>(new MemoryStream(files[path]));
  }
  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) override;
  bool CopyToNew(const std::string& from, const std::string& to) override {
    std::unique_ptr<Stream> source = OpenRead(from);
    if (files.count(to) != 0) return false;
    if (held.count(to) != 0) throw FileCreateError(FCreateErrorText(to, "in use"));
    files[to] = files[from];
    return true;
  }
  // Every write of a file gives it a new time, later than any before.
  std::map<std::string, uint64_t> written;
  uint64_t clock = 0;
  FileStamp Stamp(const std::string& path) override {
    FileStamp stamp;
    if (files.count(path) == 0) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<int64_t>(files[path].size());
    stamp.lastWrite = written[path];
    return stamp;
  }
  bool MoveToNew(const std::string& from, const std::string& to) override {
    if (beforeMove) beforeMove();
    if (files.count(from) == 0) throw FileCreateError(FCreateErrorText(to, "missing"));
    if (files.count(to) != 0) return false;
    files[to] = std::move(files[from]);
    files.erase(from);
    written[to] = written[from];
    return true;
  }
  std::unique_ptr<Stream> OpenAppend(const std::string& path) override;
  // Another program writing the file.
  void Put(const std::string& path, std::vector<uint8_t> bytes) {
    files[path] = std::move(bytes);
    written[path] = ++clock;
  }
};

class MemoryReplacement : public ReplacementFile {
 public:
  MemoryReplacement(MemoryFileSystem& fs, std::string path)
      : fs_(fs), path_(std::move(path)), logStamp_(fs.Stamp(path_)) {
    ++fs_.open;
  }
  ~MemoryReplacement() override { --fs_.open; }
  size_t Read(void* b, size_t n) override { return bytes_.Read(b, n); }
  size_t Write(const void* b, size_t n) override {
    size_t take = std::min(n, fs_.room - std::min(fs_.room, taken_));
    taken_ += take;
    return take == 0 ? 0 : bytes_.Write(b, take);
  }
  int64_t Position() const override { return bytes_.Position(); }
  void SetPosition(int64_t p) override { bytes_.SetPosition(p); }
  int64_t Size() const override { return bytes_.Size(); }
  FileStamp Commit(bool waitForReaders) override {
    if (fs_.failCommit) throw FileCreateError(FCreateErrorText(path_, "refused"));
    if (fs_.whileWaiting) {
      if (!waitForReaders) throw FileCreateError(FCreateErrorText(path_, "in use"));
      std::function<void()> wait = std::move(fs_.whileWaiting);
      fs_.whileWaiting = nullptr;
      wait();
      if (fs_.Stamp(path_) != logStamp_) throw TargetChangedError(FCreateErrorText(path_, "changed"));
    }
    fs_.files[path_] = bytes_.Bytes();
    fs_.written[path_] = ++fs_.clock;
    FileStamp stamp = fs_.Stamp(path_);
    // Another program writing the log right after the rename.
    if (fs_.afterCommit) fs_.afterCommit();
    return stamp;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  MemoryStream bytes_;
  size_t taken_ = 0;
  FileStamp logStamp_;
};

inline std::unique_ptr<ReplacementFile> MemoryFileSystem::CreateReplacement(
    const std::string& path) {
  if (held.count(path) != 0) throw FileCreateError(FCreateErrorText(path, "in use"));
  if (onReplacement) onReplacement();
  return std::unique_ptr<ReplacementFile>(new MemoryReplacement(*this, path));
}

// Writes go to the end of the file in the map, as they are made.
class MemoryAppendFile : public Stream {
 public:
  MemoryAppendFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  size_t Read(void* b, size_t n) override {
    MemoryStream view(fs_.files[path_]);
    view.SetPosition(position_);
    size_t got = view.Read(b, n);
    position_ += static_cast<int64_t>(got);
    return got;
  }
  size_t Write(const void* b, size_t n) override {
    std::vector<uint8_t>& bytes = fs_.files[path_];
    size_t take = std::min(n, fs_.room - std::min(fs_.room, bytes.size()));
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(b), static_cast<const uint8_t*>(b) + take);
    ++fs_.written[path_];
    position_ = static_cast<int64_t>(bytes.size());
    return take;
  }
  int64_t Position() const override { return position_; }
  void SetPosition(int64_t p) override { position_ = p < 0 ? 0 : p; }
  int64_t Size() const override { return static_cast<int64_t>(fs_.files[path_].size()); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  int64_t position_ = 0;
};

inline std::unique_ptr<Stream> MemoryFileSystem::OpenAppend(const std::string& path) {
  if (held.count(path) != 0) throw FileOpenError(FOpenErrorText(path, "in use"));
  files[path];
  return std::unique_ptr<Stream>(new MemoryAppendFile(*this, path));
}
