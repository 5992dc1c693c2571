#include "log/RunLog.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/TextOrder.h"
#include "platform/ZStreams.h"

// The order the list view has always shown: the system's, for the user.
CaptionCompare DefaultCaptionCompare() { return &CompareText; }

// ---------------------------------------------------------------------------

RunLog::RunLog(CaptionCompare compare)
    : compare_(compare != nullptr ? compare : DefaultCaptionCompare()) {}

void RunLog::Changed() {
  if (OnChange) OnChange();
}

// One comparison type for every sort of the list, so the sorting code is
// there once.
struct RunLog::CaptionLess {
  CaptionCompare compare;
  bool operator()(const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) const {
    return compare(a->item.Caption.c_str(), b->item.Caption.c_str()) < 0;
  }
};

void RunLog::Sort(size_t index) {
  CaptionLess less{compare_};
  // Loading sorts once per item, so a full sort each time would make a long
  // log slow to open. When all the other items are in order, a stable sort
  // only moves this one: past the smaller captions and, among equal ones, no
  // further than it stood. Then a binary search finds its place.
  bool othersInOrder =
      unsortedTail_ == 0 || (unsortedTail_ == 1 && index + 1 == items_.size());
  // The erased place keeps its capacity, so putting the node back cannot fail.
  std::unique_ptr<Node> node = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  if (othersInOrder) {
    size_t lower = static_cast<size_t>(
        std::lower_bound(items_.begin(), items_.end(), node, less) - items_.begin());
    size_t upper = static_cast<size_t>(
        std::upper_bound(items_.begin(), items_.end(), node, less) - items_.begin());
    index = std::min(std::max(index, lower), upper);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
  } else {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    std::stable_sort(items_.begin(), items_.end(), less);
  }
  unsortedTail_ = 0;
}

LogItem* RunLog::Add() {
  // An empty caption at the end is in order only after other empty ones.
  if (unsortedTail_ > 0 || (!items_.empty() && !items_.back()->item.Caption.empty())) {
    ++unsortedTail_;
  }
  items_.push_back(std::make_unique<Node>(Node{LogItem{}, nextAge_++}));
  LogItem* item = &items_.back()->item;
  Changed();
  return item;
}

void RunLog::SetCaption(LogItem* item, const std::string& caption) {
  if (item->Caption == caption) return;
  item->Caption = caption;
  size_t index = IndexOf(item);
  if (index < items_.size()) Sort(index);
  Changed();
}

void RunLog::AddSubItem(LogItem* item, const std::string& text) {
  item->SubItems.push_back(text);
  Changed();
}

// Setting a sub-item past the last one fills the gap with empty texts, as
// the report columns show them anyway.
void RunLog::SetSubItem(LogItem* item, size_t index, const std::string& text) {
  if (index >= item->SubItems.size()) item->SubItems.resize(index + 1);
  item->SubItems[index] = text;
  Changed();
}

void RunLog::Delete(const LogItem* item) {
  size_t index = IndexOf(item);
  if (index < items_.size()) DeleteAt(index);
}

void RunLog::DeleteAt(size_t index) {
  if (index >= items_.size()) return;
  if (index + unsortedTail_ >= items_.size()) --unsortedTail_;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  Changed();
}

void RunLog::DeleteOldest(size_t count) {
  count = std::min(count, items_.size());
  if (count == 0) return;
  // Ages are unique: the count-th oldest is the bound.
  const uint64_t newestDeleted = NodesByAge()[count - 1]->age;
  const size_t sortedPart = items_.size() - unsortedTail_;
  size_t kept = 0, keptSorted = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->age <= newestDeleted) continue;
    if (i < sortedPart) ++keptSorted;
    items_[kept++] = std::move(items_[i]);
  }
  items_.resize(kept);
  unsortedTail_ = kept - keptSorted;
  Changed();
}

void RunLog::SortAdded(size_t count) {
  if (count == 0) return;
  // As setting each caption in turn would: each caption set sorts what came
  // before it, and items after the last one set keep their places at the
  // end, as Add left them.
  const size_t first = items_.size() - count;
  size_t tailStart = first;
  for (size_t i = items_.size(); i-- > first;) {
    if (!items_[i]->item.Caption.empty()) {
      tailStart = i + 1;
      break;
    }
  }
  if (tailStart > first) {
    std::stable_sort(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(tailStart),
                     CaptionLess{compare_});
    // Those after it follow a caption that is not empty, as after Add.
    unsortedTail_ = items_.size() - tailStart;
  }
  Changed();
}

void RunLog::CopyFrom(const RunLog& other, const LogItem* leaveOut) {
  items_.clear();
  items_.reserve(other.items_.size());
  unsortedTail_ = 0;
  const size_t sortedPart = other.items_.size() - other.unsortedTail_;
  for (size_t i = 0; i < other.items_.size(); ++i) {
    const Node& node = *other.items_[i];
    if (&node.item == leaveOut) continue;
    items_.push_back(std::make_unique<Node>(node));
    if (i >= sortedPart) ++unsortedTail_;
  }
  nextAge_ = other.nextAge_;
  Changed();
}

void RunLog::Clear() {
  items_.clear();
  unsortedTail_ = 0;
  Changed();
}

void RunLog::TakeItems(RunLog& other) {
  if (&other == this) return;
  items_ = std::move(other.items_);
  nextAge_ = other.nextAge_;
  unsortedTail_ = other.unsortedTail_;
  other.items_.clear();
  other.unsortedTail_ = 0;
  if (other.compare_ != compare_ && !items_.empty()) {
    // Sorted again by this list's comparison, the whole list as one that
    // has not been sorted yet.
    unsortedTail_ = items_.size();
    Sort(items_.size() - 1);
  }
  other.Changed();
  Changed();
}

bool RunLog::Contains(const LogItem* item) const { return IndexOf(item) < items_.size(); }

const LogItem* RunLog::Oldest() const {
  const Node* oldest = nullptr;
  for (const auto& node : items_) {
    if (oldest == nullptr || node->age < oldest->age) oldest = node.get();
  }
  return oldest != nullptr ? &oldest->item : nullptr;
}

std::vector<const RunLog::Node*> RunLog::NodesByAge() const {
  std::vector<const Node*> nodes;
  nodes.reserve(items_.size());
  for (const auto& node : items_) nodes.push_back(node.get());
  std::sort(nodes.begin(), nodes.end(),
            [](const Node* a, const Node* b) { return a->age < b->age; });
  return nodes;
}

std::vector<const LogItem*> RunLog::AgeOrder() const {
  std::vector<const Node*> nodes = NodesByAge();
  std::vector<const LogItem*> result;
  result.reserve(nodes.size());
  for (const Node* node : nodes) result.push_back(&node->item);
  return result;
}

size_t RunLog::IndexOf(const LogItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (&items_[i]->item == item) return i;
  }
  return items_.size();
}

// ---------------------------------------------------------------------------

namespace {

int32_t GetInt32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32(unsigned char* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

// A field's text ends at its first zero byte; a full field has none.
std::string FieldText(const unsigned char* field) {
  const void* zero = std::memchr(field, 0, kLogTextFieldSize);
  size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - field)
                                  : kLogTextFieldSize;
  return std::string(reinterpret_cast<const char*>(field), length);
}

// The field is zero-filled first; a longer text is cut to the field so
// nothing is ever written past it.
void PutFieldText(unsigned char* field, const std::string& text) {
  std::memset(field, 0, kLogTextFieldSize);
  std::memcpy(field, text.data(), std::min(text.size(), kLogTextFieldSize));
}

[[noreturn]] void RaiseDamaged() { throw ReadError("Stream read error"); }

// Reads until count bytes are in or the data ends; returns how many came.
size_t ReadUpTo(Stream& in, unsigned char* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    size_t got = in.Read(buffer + done, count - done);
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Reads the records the count announces and every whole record after them,
// up to the end of the data: a count that disagrees with the file is damage,
// and the records are worth more than the count. Nothing is sized by a
// count from the file, so reading is bounded by the data, and by
// kMaxLogEntries. Returns false when the data holds more records than
// announced (the caller raises once it has checked the rest of the file).
// The texts are written into the items as they come and the list is sorted
// once at the end, also when an error stops the reading.
bool ReadRecords(RunLog& list, Stream& in, int32_t itemCount, size_t& added) {
  unsigned char record[kLogItemRecordSize];
  unsigned char field[kLogTextFieldSize];
  for (int64_t i = 0;; ++i) {
    // An announced item is added first, so damaged zlib data inside its
    // record leaves it there, empty.
    const bool announced = i < itemCount;
    if (added == kMaxLogEntries) {
      if (!announced && ReadUpTo(in, record, 1) == 0) return i == std::max<int64_t>(itemCount, 0);
      RaiseDamaged();
    }
    LogItem* item = nullptr;
    if (announced) {
      item = list.Add();
      ++added;
    }
    size_t got = ReadUpTo(in, record, sizeof record);
    if (!announced && got == 0) return i == std::max<int64_t>(itemCount, 0);
    if (got < sizeof record) {
      // The data ends inside this record: no entry is made of bytes that
      // are not there. Whole items, and an item whose record was complete
      // with the sub-items read in full, stay; the error tells the user the
      // log is damaged.
      if (item != nullptr) {
        list.DeleteAt(list.Count() - 1);
        --added;
      }
      RaiseDamaged();
    }
    if (item == nullptr) {
      item = list.Add();
      ++added;
    }
    item->Caption = FieldText(record);
    int32_t subItemCount = GetInt32(record + kLogTextFieldSize);
    for (int32_t j = 0; j < subItemCount; ++j) {
      in.ReadBuffer(field, sizeof field);
      item->SubItems.push_back(FieldText(field));
    }
  }
}

bool ReadRecords(RunLog& list, Stream& in, int32_t itemCount) {
  size_t added = 0;
  bool matches;
  try {
    matches = ReadRecords(list, in, itemCount, added);
  } catch (...) {
    list.SortAdded(added);
    throw;
  }
  list.SortAdded(added);
  return matches;
}

void WriteRecords(const RunLog& list, Stream& out) {
  unsigned char record[kLogItemRecordSize];
  unsigned char field[kLogTextFieldSize];
  // Oldest first: trimming drops the oldest, so a full log keeps its
  // newest runs; the reader sorts by caption anyway.
  for (const LogItem* item : list.AgeOrder()) {
    std::memset(record, 0, sizeof record);
    PutFieldText(record, item->Caption);
    PutInt32(record + kLogTextFieldSize, static_cast<int32_t>(item->SubItems.size()));
    out.WriteBuffer(record, sizeof record);
    for (const std::string& text : item->SubItems) {
      PutFieldText(field, text);
      out.WriteBuffer(field, sizeof field);
    }
  }
}

}  // namespace

bool LoadLogStream(RunLog& list, Stream* stream) {
  if (stream == nullptr) return false;
  list.Clear();
  if (stream->Position() + static_cast<int64_t>(kLogFileHeaderSize) > stream->Size()) return false;
  unsigned char header[kLogFileHeaderSize];
  stream->ReadBuffer(header, sizeof header);
  int32_t itemCount = GetInt32(header + 1);
  // A header alone holds no records, whatever its flag says.
  if (header[0] != 0 && stream->Position() < stream->Size()) {
    // The destructor puts the stream back behind the zlib data on an error.
    DecompressionStream records(*stream);
    bool matches = ReadRecords(list, records, itemCount);
    // The records end where the zlib stream does, and it where the file does.
    bool ended = records.Ended();
    records.Close();
    if (!matches || !ended || stream->Position() < stream->Size()) RaiseDamaged();
  } else {
    if (!ReadRecords(list, *stream, itemCount)) RaiseDamaged();
  }
  return true;
}

bool SaveLogStream(const RunLog& list, Stream* stream, bool compress) {
  if (stream == nullptr) return false;
  unsigned char header[kLogFileHeaderSize];
  header[0] = compress ? 1 : 0;
  PutInt32(header + 1, static_cast<int32_t>(list.Count()));
  stream->WriteBuffer(header, sizeof header);
  if (compress) {
    // On an error the destructor finishes the zlib stream and keeps quiet,
    // so the first error is the one reported.
    CompressionStream records(*stream);
    WriteRecords(list, records);
    records.Finish();
  } else {
    WriteRecords(list, *stream);
  }
  return true;
}

bool LoadLogFile(RunLog& list, const std::string& path, FileSystem& fs) {
  if (!fs.FileExists(path)) return false;
  std::unique_ptr<Stream> stream = fs.OpenRead(path);
  stream->SetPosition(0);
  return LoadLogStream(list, stream.get());
}

bool SaveLogFile(const RunLog& list, const std::string& path, bool compress,
                        FileSystem& fs) {
  // Destroyed uncommitted on any error: the new file goes, the old log stays.
  std::unique_ptr<ReplacementFile> file = fs.CreateReplacement(path);
  file->SetPosition(0);
  SaveLogStream(list, file.get(), compress);
  file->Commit();
  return true;
}
