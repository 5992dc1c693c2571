// The file operations the log needs, so that the log code builds and is
// tested without Windows. platform/win32 implements them over the
// wide-character functions (paths are UTF-8 there); platform/posix over
// POSIX calls for the native tests and the fuzzers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Exception.h"
#include "platform/Stream.h"

// What tells a save whether a file changed since this copy last read or
// wrote it: its size and last-write time, from one query of its attributes.
struct FileStamp {
  bool exists = false;
  int64_t size = 0;
  uint64_t lastWrite = 0;  // the system's own units; only compared
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && size == other.size && lastWrite == other.lastWrite;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A new file that takes the place of an existing one only when committed.
// It is written beside the target, in the same folder; while it exists no
// other program may write the target. Destroying it uncommitted removes the
// new file and leaves the target as it was.
class ReplacementFile : public Stream {
 public:
  // Flushes the new file to disk and moves it over the target in one step.
  // Raises FileCreateError (naming the target) or WriteError on failure.
  // Returns the stamp of the file it put in place, taken before any other
  // program could write the target again. A reader that holds the target
  // for a moment is waited for when waitForReaders is set (a little, on the
  // caller's thread); else one that holds it fails the commit at once.
  // Between tries the target may be written: the wait then gives up with
  // TargetChangedError, nothing moved, so that it is read again first.
  virtual FileStamp Commit(bool waitForReaders) = 0;
};

// The target of a replacement was written while the replacement waited for
// a reader to let go of it.
class TargetChangedError : public FileCreateError {
 public:
  using FileCreateError::FileCreateError;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True for an existing file; a directory of that name does not count.
  virtual bool FileExists(const std::string& path) = 0;
  // Opens an existing file for reading; others may read it meanwhile but
  // not write it. Raises FileOpenError.
  virtual std::unique_ptr<Stream> OpenRead(const std::string& path) = 0;
  // Starts the replacement of path. Raises FileCreateError naming path.
  virtual std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& path) = 0;
  // Copies the file at from, byte for byte, to a new file at to and puts the
  // copy on disk. Returns false, touching nothing, when something of that
  // name exists already. Raises FileOpenError for from, FileCreateError naming
  // to, or WriteError; a failed copy leaves no file at to.
  virtual bool CopyToNew(const std::string& from, const std::string& to) = 0;
  // The file's size and last-write time; exists false when there is no
  // file of that name (a directory does not count).
  virtual FileStamp Stamp(const std::string& path) = 0;
  // Renames the file at from to to and puts the rename on disk. Returns
  // false, touching nothing, when something of that name exists already.
  // Raises FileCreateError naming to.
  virtual bool MoveToNew(const std::string& from, const std::string& to) = 0;
  // Opens path for reading and appending, made empty when missing. While it
  // is open, others may read it but not write it; every write goes to the
  // end of the file, wherever the position is. A file another program is
  // writing is waited for a moment. Raises FileOpenError.
  virtual std::unique_ptr<Stream> OpenAppend(const std::string& path) = 0;
};

// Where a replacement of path is written before it takes path's place. A
// replace cut short (on FAT32 it is a delete and then a rename) can leave
// only this file. The second name is taken when something the program cannot
// write (a folder, a read-only file) stands at the first, or when another
// copy's save holds it.
constexpr int kReplacementTempNames = 2;
std::string ReplacementTempPath(const std::string& path, int which = 0);

// The file system of the platform the program is built for.
FileSystem& DefaultFileSystem();

// A path as a message shows it: on Windows in the ANSI code page, as the
// system spells it (a character the code page lacks becomes what the system
// puts for it); elsewhere as it is.
std::string PathForDisplay(const std::string& path);

// Messages of the file errors, with the system's reason text trimmed.
std::string FOpenErrorText(const std::string& path, const std::string& reason);
std::string FCreateErrorText(const std::string& path, const std::string& reason);
