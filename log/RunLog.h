// The run log: a list of items (a caption and sub-item texts) kept in
// caption order, and the routines that load it from and save it to a
// stream or a file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Stream.h"

struct LogItem {
  std::string Caption;
  std::vector<std::string> SubItems;
};

// Caption comparison: CompareText unless a test brings its own.
using CaptionCompare = int (*)(const char*, const char*);
CaptionCompare DefaultCaptionCompare();

// Two orders over the same items:
// - display order: ascending caption, re-sorted each time a caption changes
//   (stable, so items with equal captions keep their relative order);
// - age order: the order items were added (read from the file, appended).
// Trimming removes the oldest by age, and the file is written in age order,
// so a full log keeps its newest runs.
class RunLog {
 public:
  explicit RunLog(CaptionCompare compare = DefaultCaptionCompare());
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  size_t Count() const { return items_.size(); }
  // By display position.
  const LogItem& Item(size_t index) const { return items_[index]->item; }

  // Adds an item at the end of the display order with an empty caption, the
  // newest by age. The returned handle stays valid until the item is deleted.
  LogItem* Add();
  // Sets the caption; a text that differs byte for byte re-sorts the list.
  void SetCaption(LogItem* item, const std::string& caption);
  void AddSubItem(LogItem* item, const std::string& text);
  void SetSubItem(LogItem* item, size_t index, const std::string& text);
  void Delete(const LogItem* item);
  void DeleteAt(size_t index);
  // Deletes the count items added longest ago, in one pass.
  void DeleteOldest(size_t count);
  // The last count items (at most Count()) were added and their texts
  // written in place:
  // sorts them once as setting each caption in turn would have (a long log
  // loads in n log n, where setting each caption sorts each).
  void SortAdded(size_t count);
  // Other's items but leaveOut, their ages and display order kept; other
  // sorts by the same comparison.
  void CopyFrom(const RunLog& other, const LogItem* leaveOut = nullptr);
  void Clear();
  // Takes other's items, in their age order, in place of its own; other is
  // left empty. One change for a view to follow.
  void TakeItems(RunLog& other);
  bool Contains(const LogItem* item) const;

  // The item added longest ago, or nullptr when empty.
  const LogItem* Oldest() const;
  // All items, oldest first.
  std::vector<const LogItem*> AgeOrder() const;
  // Display position of item, or Count() when it is not in the list.
  size_t IndexOf(const LogItem* item) const;

  // Called after every change, so a view can follow the list.
  std::function<void()> OnChange;

 private:
  struct Node {
    LogItem item;
    uint64_t age;
  };
  struct CaptionLess;
  // Puts the item at index where a stable sort of the whole list would.
  void Sort(size_t index);
  std::vector<const Node*> NodesByAge() const;
  void Changed();

  CaptionCompare compare_;
  std::vector<std::unique_ptr<Node>> items_;  // display order
  uint64_t nextAge_ = 0;
  // Items added at the end since the list was last sorted; all others are in
  // caption order.
  size_t unsortedTail_ = 0;
};

// The most entries a log is read with. No copy of the program writes more
// than its limit lets it (99), so a file that holds more is damaged, or made
// to hurt: its records past this many are not read (the file is kept aside
// whole like any damaged log), so it cannot take the memory of the program.
constexpr size_t kMaxLogEntries = 200000;

// Header of the log file: 1 byte Compressed, 4 bytes signed ItemCount (LE).
constexpr size_t kLogFileHeaderSize = 5;
constexpr size_t kLogTextFieldSize = 256;
constexpr size_t kLogItemRecordSize = 260;

// Return false for no stream (list unchanged) or, on load, fewer than 5
// bytes left (list emptied). Errors are raised. A log is read to the end of
// the stream, and every whole record in it stays in the list: records that
// end early, go on past the header's count, past kMaxLogEntries or past the
// zlib stream, or a zlib stream without its end raise ReadError "Stream
// read error";
// damaged zlib data raises CompressionError "Error".
bool LoadLogStream(RunLog& list, Stream* stream);
bool SaveLogStream(const RunLog& list, Stream* stream, bool compress);
// Load: false when no file exists at path (list unchanged).
bool LoadLogFile(RunLog& list, const std::string& path,
                          FileSystem& fs = DefaultFileSystem());
// Save: written beside the log and moved over it in one step, so a failed
// save leaves the old log whole.
bool SaveLogFile(const RunLog& list, const std::string& path, bool compress,
                        FileSystem& fs = DefaultFileSystem());
