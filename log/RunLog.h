// The run log: a list of items (a caption and sub-item texts) kept in
// caption order. Its file format is in LogFile.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Callback.h"

// A field as another writer left it, with bytes after its text's terminator
// that are not all zeros: which field it is (0 the caption, then the
// sub-items in order) and its bytes as read, the text with them.
struct LogFieldAsRead {
  size_t field;
  std::string bytes;
};

struct LogItem {
  std::string Caption;
  std::vector<std::string> SubItems;
  // The fields read with more than their text, in field order; none for the
  // records this program writes. Each is written back as read while its
  // text is the one read, so a log is kept as it was.
  std::vector<LogFieldAsRead> FieldsAsRead;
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
  // Does nothing when item is not in the list (or null).
  void Delete(const LogItem* item);
  void DeleteAt(size_t index);
  // Deletes the count items added longest ago, in one pass.
  void DeleteOldest(size_t count);
  // Sorts the last count items (at most Count()), added with their texts
  // written in place, as setting each caption in turn would have, in one
  // pass: a long log loads in n log n, where setting each caption would sort
  // the list each time.
  void SortAdded(size_t count);
  // Becomes a copy of other without leaveOut, with the same ages and display
  // order. Both lists must sort by the same comparison.
  void CopyFrom(const RunLog& other, const LogItem* leaveOut = nullptr);
  void Clear();
  // Takes other's items, in their age order, in place of its own; other is
  // left empty. One change for a view to follow.
  void TakeItems(RunLog& other);

  // All items, oldest first.
  std::vector<const LogItem*> AgeOrder() const;
  // Display position of item, or Count() when it is not in the list.
  size_t IndexOf(const LogItem* item) const;

  // Called after every change, so a view can follow the list.
  Callback<void()> OnChange;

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
