// Files on Windows: a HANDLE owned for its whole life, and a Stream over it.
// Paths are UTF-8, opened through the wide-character functions.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/Stream.h"

// Owns one file HANDLE; closes it when destroyed or reset.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : handle_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release();
  // Closes now; false (with GetLastError set) when CloseHandle fails.
  bool Close();

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A file opened or created by name, read and written at its file pointer.
// Read/Write give short counts at the end or on a failure, so ReadBuffer and
// WriteBuffer raise ReadError/WriteError.
class FileStream : public Stream {
 public:
  explicit FileStream(FileHandle handle) : handle_(std::move(handle)) {}

  // An existing file for reading; others may read it but not write it.
  // Raises FileOpenError.
  static std::unique_ptr<FileStream> OpenRead(const std::string& path);
  // An existing file for reading and writing, shared with nobody. Raises
  // FileOpenError.
  static std::unique_ptr<FileStream> OpenReadWrite(const std::string& path);
  // A new or emptied file for reading and writing, shared with nobody.
  // Raises FileCreateError.
  static std::unique_ptr<FileStream> Create(const std::string& path);
  // Any other way of opening: CreateFileW's access, share and disposition.
  // Returns nullptr with GetLastError set on failure.
  static std::unique_ptr<FileStream> Open(const std::string& path, DWORD access, DWORD share,
                                          DWORD disposition);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Position() const override;
  void SetPosition(int64_t position) override;
  int64_t Size() const override;

  HANDLE Handle() const { return handle_.Get(); }
  // Flushes and closes; false (with GetLastError set) on a failure. The
  // stream reads and writes nothing afterwards.
  bool FlushAndClose();
  void Close() { handle_.Close(); }

 private:
  FileHandle handle_;
};
