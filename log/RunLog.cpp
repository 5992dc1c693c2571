#include "log/RunLog.h"

#include <algorithm>

#include "platform/TextOrder.h"

// The order the list view has always shown: the system's, for the user.
CaptionCompare DefaultCaptionCompare() { return &CompareText; }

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
