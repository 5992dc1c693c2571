#include "platform/win32/FileStream.h"

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

HANDLE FileHandle::Release() {
  HANDLE handle = handle_;
  handle_ = INVALID_HANDLE_VALUE;
  return handle;
}

bool FileHandle::Close() {
  if (!Valid()) return true;
  HANDLE handle = Release();
  return CloseHandle(handle) != FALSE;
}

// ---------------------------------------------------------------------------

std::unique_ptr<FileStream> FileStream::Open(const std::string& path, DWORD access, DWORD share,
                                             DWORD disposition) {
  FileHandle handle(CreateFileW(WideFromUtf8(path).c_str(), access, share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.Valid()) return nullptr;
  return std::make_unique<FileStream>(std::move(handle));
}

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path) {
  std::unique_ptr<FileStream> stream = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!stream) throw FileOpenError(FOpenErrorText(path, SystemErrorText(GetLastError())));
  return stream;
}

std::unique_ptr<FileStream> FileStream::OpenReadWrite(const std::string& path) {
  std::unique_ptr<FileStream> stream = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  if (!stream) throw FileOpenError(FOpenErrorText(path, SystemErrorText(GetLastError())));
  return stream;
}

std::unique_ptr<FileStream> FileStream::Create(const std::string& path) {
  std::unique_ptr<FileStream> stream = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  if (!stream) throw FileCreateError(FCreateErrorText(path, SystemErrorText(GetLastError())));
  return stream;
}

size_t FileStream::Read(void* buffer, size_t count) {
  if (!handle_.Valid()) return 0;
  size_t done = 0;
  while (done < count) {
    DWORD piece = count - done > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count - done);
    DWORD got = 0;
    if (!ReadFile(handle_.Get(), static_cast<char*>(buffer) + done, piece, &got, nullptr)) break;
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t FileStream::Write(const void* buffer, size_t count) {
  if (!handle_.Valid()) return 0;
  size_t done = 0;
  while (done < count) {
    DWORD piece = count - done > 0x10000000u ? 0x10000000u : static_cast<DWORD>(count - done);
    DWORD put = 0;
    if (!WriteFile(handle_.Get(), static_cast<const char*>(buffer) + done, piece, &put,
                   nullptr)) {
      break;
    }
    if (put == 0) break;
    done += put;
  }
  return done;
}

int64_t FileStream::Position() const {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER at;
  if (!handle_.Valid() || !SetFilePointerEx(handle_.Get(), zero, &at, FILE_CURRENT)) return 0;
  return at.QuadPart;
}

void FileStream::SetPosition(int64_t position) {
  if (!handle_.Valid()) return;
  LARGE_INTEGER to;
  to.QuadPart = position < 0 ? 0 : position;
  if (!SetFilePointerEx(handle_.Get(), to, nullptr, FILE_BEGIN)) {
    throw StreamError("Invalid stream operation");
  }
}

int64_t FileStream::Size() const {
  LARGE_INTEGER size;
  if (!handle_.Valid() || !GetFileSizeEx(handle_.Get(), &size)) return 0;
  return size.QuadPart;
}

bool FileStream::FlushAndClose() {
  if (!handle_.Valid()) return true;
  if (!FlushFileBuffers(handle_.Get())) {
    DWORD error = GetLastError();
    handle_.Close();
    SetLastError(error);
    return false;
  }
  return handle_.Close();
}
