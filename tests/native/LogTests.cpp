/*
 * Tests the run log list and its file format. RunLog keeps items in caption order with stable ties
 * and, apart from that, in age order, and reports changes through OnChange. A file is a flag byte
 * and a little-endian int32 count, then per record a 256-byte caption field, an int32 sub-item
 * count and that many 256-byte fields; the record area is deflated when the flag is 1. Helpers
 * build such files directly, so the reader and writer are checked against the layout rather than
 * against each other. Damaged or oversized logs must raise while keeping whole records, and failed
 * saves must leave the old log.
 */
#include "log/LogFile.h"

#include <gtest/gtest.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#include "MemoryFileSystem.h"
#include "platform/Exception.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One item's caption and sub-items copied out of a list, so whole lists compare with == and print
// readably on failure.
struct Entry {
  std::string caption;
  std::vector<std::string> subItems;
  bool operator==(const Entry& o) const { return caption == o.caption && subItems == o.subItems; }
};
using Entries = std::vector<Entry>;

// Prints the quoted caption and then the quoted sub-items in brackets, for gtest's failure
// messages.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  os << '"' << e.caption << "\" [";
  for (const std::string& s : e.subItems) os << '"' << s << "\" ";
  return os << ']';
}

// Adds each item, then sets its caption (where the list re-sorts), then its sub-items, so the age
// order follows the entries' order.
void Fill(RunLog& list, const Entries& entries) {
  for (const Entry& e : entries) {
    LogItem* item = list.Add();
    list.SetCaption(item, e.caption);
    for (const std::string& s : e.subItems) list.AddSubItem(item, s);
  }
}

// Items by display index: caption order.
Entries Shown(const RunLog& list) {
  Entries out;
  for (size_t i = 0; i < list.Count(); ++i) out.push_back({list.Item(i).Caption, list.Item(i).SubItems});
  return out;
}

// Items oldest first, the order the writer puts records in.
Entries ByAge(const RunLog& list) {
  Entries out;
  for (const LogItem* item : list.AgeOrder()) out.push_back({item->Caption, item->SubItems});
  return out;
}

std::vector<std::string> Captions(const Entries& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.caption);
  return out;
}

// Builds a file the way the format describes it, independently of the writer.
void PutInt32(Bytes& b, int32_t v) {
  // Going through unsigned makes the shifts give two's-complement bytes, lowest first: -1 becomes
  // four 0xFF bytes.
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void PutField(Bytes& b, const std::string& text) {
  // Every field is exactly 256 bytes. Shorter texts are zero-padded, a 256-byte text fills it with
  // no terminator, and longer texts keep only their first 256 bytes.
  size_t at = b.size();
  b.resize(at + 256, 0);
  std::memcpy(b.data() + at, text.data(), std::min<size_t>(text.size(), 256));
}
Bytes Records(const Entries& entries) {
  // Caption field, count, then one field per sub-item, with records placed back to back.
  Bytes b;
  for (const Entry& e : entries) {
    PutField(b, e.caption);
    PutInt32(b, static_cast<int32_t>(e.subItems.size()));
    for (const std::string& s : e.subItems) PutField(b, s);
  }
  return b;
}
Bytes Deflate(const Bytes& plain) {
  // compressBound is the largest output zlib can make for this input, so level 9 cannot run out of
  // room; the buffer is then cut to the reported length.
  uLongf length = compressBound(plain.size());
  Bytes out(length);
  EXPECT_EQ(compress2(out.data(), &length, plain.data(), plain.size(), 9), Z_OK);
  out.resize(length);
  return out;
}
Bytes FileOf(bool compressed, int32_t itemCount, const Bytes& recordArea) {
  // The count is taken as given, not from the area, so a header can disagree with its records.
  Bytes b = {static_cast<uint8_t>(compressed ? 1 : 0)};
  PutInt32(b, itemCount);
  b.insert(b.end(), recordArea.begin(), recordArea.end());
  return b;
}
Bytes PlainFile(const Entries& entries) {
  return FileOf(false, static_cast<int32_t>(entries.size()), Records(entries));
}
Bytes CompressedFile(const Entries& entries) {
  return FileOf(true, static_cast<int32_t>(entries.size()), Deflate(Records(entries)));
}

Bytes Save(const RunLog& list, bool compress) {
  MemoryStream out;
  // EXPECT instead of ASSERT, so the bytes still come back to the caller.
  EXPECT_TRUE(SaveLogStream(list, &out, compress));
  return out.Bytes();
}

bool Load(RunLog& list, const Bytes& bytes) {
  MemoryStream in(bytes);
  return LoadLogStream(list, &in);
}

// Covers a caption that fills its field exactly, a repeated caption, an empty caption, an empty
// sub-item and bytes above 0x7F.
const Entries kSample = {
    {"Zeta", {"1", "two"}},
    {"alpha", {}},
    {std::string(256, 'C'), {std::string(256, 's'), ""}},
    {"\xC4pfel", {"\xFF\x80"}},
    {"", {"empty caption"}},
    {"alpha", {"second alpha"}},
};

// ---------------------------------------------------------------------------

TEST(RunLog, DisplayOrderIsStableCaptionOrder) {
  RunLog list;
  LogItem* b1 = list.Add();
  list.SetCaption(b1, "b");
  LogItem* a = list.Add();
  EXPECT_EQ(list.IndexOf(a), 1u);  // a new item goes last, unsorted
  list.SetCaption(a, "a");
  LogItem* b2 = list.Add();
  list.SetCaption(b2, "b");
  // Setting "a" moves it ahead of b1; b2 gets the same caption later and stays behind b1.
  EXPECT_EQ(list.IndexOf(a), 0u);
  EXPECT_EQ(list.IndexOf(b1), 1u);
  EXPECT_EQ(list.IndexOf(b2), 2u);  // equal captions keep their order
  list.SetCaption(b1, "c");
  list.SetCaption(b1, "b");  // back among the equals: placed as a stable sort would
  EXPECT_EQ(list.IndexOf(b2), 1u);
  EXPECT_EQ(list.IndexOf(b1), 2u);
  list.Delete(a);
  // An item no longer in the list has index Count().
  EXPECT_EQ(list.IndexOf(a), list.Count());
  EXPECT_EQ(Captions(Shown(list)), (std::vector<std::string>{"b", "b"}));
}

// The list moves only the changed item; a reference that stable-sorts the
// whole list after every caption change must agree, ties included.
TEST(RunLog, MatchesFullStableSortOverRandomEdits) {
  // The fixed seed makes all 40 runs of 60 steps repeat exactly.
  std::mt19937 rng(7);
  for (int run = 0; run < 40; ++run) {
    RunLog list;
    std::vector<std::pair<std::string, LogItem*>> model;  // display order
    for (int step = 0; step < 60; ++step) {
      // Four steps in ten add, five set a caption, one deletes; an empty model forces an add so
      // the others always have an item.
      int op = static_cast<int>(rng() % 10);
      if (op < 4 || model.empty()) {
        LogItem* item = list.Add();
        model.push_back({"", item});
      } else if (op < 9) {
        size_t i = rng() % model.size();
        // Captions are "a", "b" or "c", or empty one time in four, so ties are frequent.
        std::string caption(1, static_cast<char>('a' + rng() % 3));
        if (rng() % 4 == 0) caption.clear();
        bool differs = model[i].first != caption;
        model[i].first = caption;
        list.SetCaption(model[i].second, caption);
        // Only a real change re-sorts the model. On an unchanged caption the list moves nothing,
        // while a re-sort would move new, still unsorted items at the end.
        if (differs) {
          std::stable_sort(model.begin(), model.end(),
                           [](const auto& x, const auto& y) { return x.first < y.first; });
        }
      } else {
        size_t i = rng() % model.size();
        list.Delete(model[i].second);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      }
      ASSERT_EQ(list.Count(), model.size());
      for (size_t i = 0; i < model.size(); ++i) {
        // Addresses are compared, so items with equal captions must also match in order.
        ASSERT_EQ(&list.Item(i), model[i].second) << "run " << run << " step " << step;
      }
    }
  }
}

TEST(RunLog, AgeOrderSurvivesSortingAndDeletes) {
  RunLog list;
  EXPECT_TRUE(list.AgeOrder().empty());
  // Shown a, b, c, d; by age d, c, b, a.
  Fill(list, {{"d", {}}, {"c", {}}, {"b", {}}, {"a", {}}});
  EXPECT_EQ(list.AgeOrder().front()->Caption, "d");
  list.Delete(list.AgeOrder().front());
  // Once "d" is gone, display index 1 is "b"; DeleteAt takes a display index.
  list.DeleteAt(list.IndexOf(&list.Item(1)));  // "b", in the middle by age
  EXPECT_EQ(list.AgeOrder().front()->Caption, "c");
  EXPECT_EQ(Captions(ByAge(list)), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(Captions(Shown(list)), (std::vector<std::string>{"a", "c"}));
  list.Clear();
  EXPECT_TRUE(list.AgeOrder().empty());
}

// A list loaded elsewhere takes the place of this one's items: its ages come
// along (trimming drops its oldest), in this list's order, with one change.
TEST(RunLog, TakeItemsKeepsTheirAgesInThisListsOrder) {
  // Whether the loaded list used the default comparison or its reverse, the taken items must show
  // in this list's order.
  for (bool sameOrder : {true, false}) {
    SCOPED_TRACE(sameOrder ? "same comparison" : "reversed comparison");
    RunLog list;
    Fill(list, {{"old", {}}});
    RunLog loaded(sameOrder ? DefaultCaptionCompare()
                            : [](const char* a, const char* b) { return -std::strcmp(a, b); });
    Fill(loaded, {{"b", {}}, {"c", {}}, {"a", {}}});
    int calls = 0;
    list.OnChange = [&] { ++calls; };
    list.TakeItems(loaded);
    // One notification for the whole take; the loaded list is emptied, and this list's own "old"
    // item is gone.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loaded.Count(), 0u);
    EXPECT_EQ(Captions(Shown(list)), (std::vector<std::string>{"a", "b", "c"}));
    // Ages come from the loaded list: b, c, a, as it was filled.
    EXPECT_EQ(Captions(ByAge(list)), (std::vector<std::string>{"b", "c", "a"}));
    LogItem* added = list.Add();
    list.SetCaption(added, "bb");
    // A later item sorts in among the taken ones and is the newest by age.
    EXPECT_EQ(Captions(Shown(list)), (std::vector<std::string>{"a", "b", "bb", "c"}));
    EXPECT_EQ(ByAge(list).back().caption, "bb") << "the newest";
  }
}

TEST(RunLog, OnChangeFollowsEveryChange) {
  RunLog list;
  int calls = 0;
  list.OnChange = [&] { ++calls; };
  LogItem* item = list.Add();
  EXPECT_EQ(calls, 1);
  list.SetCaption(item, "x");
  EXPECT_EQ(calls, 2);
  list.SetCaption(item, "x");  // same text: nothing happens
  EXPECT_EQ(calls, 2);
  list.AddSubItem(item, "s");
  list.AddSubItem(item, "t");
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(item->SubItems, (std::vector<std::string>{"s", "t"}));
  // Delete and Clear notify once each, taking the count from 4 to 6.
  list.Delete(item);
  list.Clear();
  EXPECT_EQ(calls, 6);
}

// ---------------------------------------------------------------------------

TEST(LogFile, EmptyListFiles) {
  RunLog list;
  // Compressed, an empty list is a header with the flag set and a zero count, followed by a zlib
  // stream of no data; plain, it is only the five header bytes.
  EXPECT_EQ(Save(list, true),
            (Bytes{0x01, 0, 0, 0, 0, 0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(Save(list, false), (Bytes{0, 0, 0, 0, 0}));
}

TEST(LogFile, OneItemPlainLayout) {
  RunLog list;
  Fill(list, {{"Run", {"x", "yz"}}});
  Bytes file = Save(list, false);
  // One record: 5 header bytes, a 256-byte caption and a 4-byte count, then two 256-byte sub-item
  // fields, all zero apart from what is set below.
  Bytes expected(5 + 260 + 2 * 256, 0);
  expected[1] = 1;
  std::memcpy(&expected[5], "Run", 3);
  // The count follows the caption at 5 + 256 = 261; the sub-item fields start at 265 and at 265 +
  // 256 = 521.
  expected[261] = 2;
  expected[265] = 'x';
  std::memcpy(&expected[521], "yz", 2);
  EXPECT_EQ(file, expected);
}

TEST(LogFile, FullFieldHasNoTerminatorAndLongerTextIsCut) {
  const std::string full(256, 'F');
  const std::string longer = std::string(256, 'L') + "overflow";
  RunLog list;
  Fill(list, {{full, {longer}}, {longer, {full}}});
  Bytes file = Save(list, false);
  // Each record takes 256 + 4 + 256 = 516 bytes whatever its text lengths.
  ASSERT_EQ(file.size(), 5u + 2 * (260 + 256));
  EXPECT_EQ(std::string(file.begin() + 5, file.begin() + 261), full);
  EXPECT_EQ(file[261], 1);  // SubItemCount follows the caption directly
  EXPECT_EQ(std::string(file.begin() + 265, file.begin() + 521), std::string(256, 'L'));
  // The second record starts at 5 + 516 = 521, so its count is at 521 + 256; a 1 there shows the
  // cut text did not spill over.
  EXPECT_EQ(file[521 + 256], 1);  // the second record is not overrun

  RunLog back;
  ASSERT_TRUE(Load(back, file));
  // Read back, the cut text stays at 256 bytes.
  EXPECT_EQ(Shown(back),
            (Entries{{full, {std::string(256, 'L')}}, {std::string(256, 'L'), {full}}}));
}

// A field as a writer that does not clear its fields leaves it: the text,
// its terminator, what that writer had after it, zeros to the end.
std::string FieldWith(const std::string& text, const std::string& after = std::string()) {
  // A text shorter than the field gets one terminator, a 256-byte text none. What follows is
  // placed right after, and the rest is zero-filled to 256.
  std::string field = text;
  if (field.size() < 256) field += '\0';
  field += after;
  field.resize(256, '\0');
  return field;
}
template <typename T>
void Append(Bytes& b, const T& bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }

// The record area of a file this writer wrote, inflated when compressed.
Bytes RecordAreaOf(const Bytes& file, size_t plainSize) {
  // A flag byte of 0 means the area after the 5-byte header is stored plain.
  Bytes area(file.begin() + 5, file.end());
  if (file[0] == 0) return area;
  Bytes plain(plainSize);
  // plainSize is the expected inflated length, and uncompress must produce exactly that many
  // bytes.
  uLongf length = plainSize;
  EXPECT_EQ(uncompress(plain.data(), &length, area.data(), area.size()), Z_OK);
  EXPECT_EQ(length, plainSize);
  return plain;
}

// An older log whose fields hold bytes after their terminators, in the
// caption and in the sub-items: written back byte for byte, plain and
// compressed, also from the copy a save makes and after trimming.
TEST(LogFile, BytesAfterTerminatorsAreWrittenBackAsRead) {
  Bytes padded, leftOver, lastByte;
  // The first record is zeros after its terminators, and the second has bytes left after them in
  // the caption and sub-items. The third has a caption that fills its field and bytes at a field's
  // last byte and after an empty text.
  Append(padded, FieldWith("1/2/2001"));
  PutInt32(padded, 1);
  Append(padded, FieldWith("9:00:00 AM"));
  Append(leftOver, FieldWith("1/3/2001", "left over"));
  PutInt32(leftOver, 3);
  Append(leftOver, FieldWith("8:00:00 AM", "\x01\x02"));
  Append(leftOver, FieldWith("8:10:00 AM", "x"));
  Append(leftOver, FieldWith("00 Hrs : 10 Mins : 0Sec", "AM"));
  Append(lastByte, FieldWith(std::string(256, 'C')));
  PutInt32(lastByte, 2);
  // "y", its terminator, 253 zeros and "z" make 256 bytes, so the kept byte is the field's very
  // last.
  Append(lastByte, FieldWith("y", std::string(253, '\0') + "z"));
  Append(lastByte, FieldWith("", "after an empty text"));
  Bytes lastTwo = leftOver;
  Append(lastTwo, lastByte);
  Bytes area = padded;
  Append(area, lastTwo);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "read compressed" : "read plain");
    RunLog list(&std::strcmp);
    ASSERT_TRUE(Load(list, FileOf(compressed, 3, compressed ? Deflate(area) : area)));
    // Texts end at each terminator; the bytes after it belong to no caption or sub-item.
    EXPECT_EQ(ByAge(list), (Entries{{"1/2/2001", {"9:00:00 AM"}},
                                    {"1/3/2001", {"8:00:00 AM", "8:10:00 AM", "00 Hrs : 10 Mins : 0Sec"}},
                                    {std::string(256, 'C'), {"y", ""}}}));
    for (bool compress : {false, true}) {
      Bytes file = Save(list, compress);
      EXPECT_EQ(Bytes(file.begin(), file.begin() + 5), (Bytes{static_cast<uint8_t>(compress), 3, 0, 0, 0}));
      // Plain or compressed, saving must give back the read area byte for byte, including the
      // bytes after terminators.
      EXPECT_EQ(RecordAreaOf(file, area.size()), area) << "written " << (compress ? "compressed" : "plain");
    }
    RunLog copy(&std::strcmp);
    // CopyFrom keeps the field bytes as read, and trimming the oldest leaves the other two records
    // unchanged.
    copy.CopyFrom(list);
    copy.DeleteOldest(1);
    EXPECT_EQ(Save(copy, false), FileOf(false, 2, lastTwo)) << "copied and trimmed";
  }
}

// A text that is not the one read is written as this program writes its
// own, padded with zeros; the unchanged fields beside it stay as read.
TEST(LogFile, AChangedTextIsWrittenPaddedWithZeros) {
  RunLog list;
  LogItem* item = list.Add();
  list.SetCaption(item, "1/4/2001");
  list.AddSubItem(item, "8:00:00 AM");
  list.AddSubItem(item, "8:11:00 AM");
  list.AddSubItem(item, "8:00:00");
  // Index 0 is the caption and 1 on are the sub-items. Only sub-item 1 still has its kept text, so
  // only its kept bytes are written; the changed caption and sub-items 2 and 3 are written
  // zero-padded.
  item->FieldsAsRead = {{0, FieldWith("1/3/2001", "left over")},
                        {1, FieldWith("8:00:00 AM", "\x01\x02")},
                        {2, FieldWith("8:10:00 AM", "x")},
                        {3, FieldWith("8:00:00 AM", "y")}};
  Bytes expected;
  Append(expected, FieldWith("1/4/2001"));
  PutInt32(expected, 3);
  Append(expected, FieldWith("8:00:00 AM", "\x01\x02"));
  Append(expected, FieldWith("8:11:00 AM"));
  // "8:00:00" is only the start of its kept text "8:00:00 AM", so it counts as changed: the whole
  // text must match.
  Append(expected, FieldWith("8:00:00"));
  EXPECT_EQ(Save(list, false), FileOf(false, 1, expected));
}

TEST(LogFile, PlainAndCompressedRoundTripsGiveTheSameList) {
  RunLog list;
  Fill(list, kSample);
  for (bool compress : {false, true}) {
    Bytes file = Save(list, compress);
    EXPECT_EQ(file[0], compress ? 1 : 0);
    RunLog back;
    ASSERT_TRUE(Load(back, file));
    EXPECT_EQ(Shown(back), Shown(list)) << "compress " << compress;
    // Both orders survive a round trip, because records are written oldest first and file order is
    // read back as age.
    EXPECT_EQ(ByAge(back), ByAge(list)) << "compress " << compress;
  }
}

TEST(LogFile, WrittenInAgeOrderAndReadFileOrderIsAge) {
  RunLog list;
  // Filled A, C, B, the file must keep that order while the display shows A, B, C.
  Fill(list, {{"A", {}}, {"C", {}}, {"B", {}}});
  EXPECT_EQ(Captions(Shown(list)), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Save(list, false), PlainFile({{"A", {}}, {"C", {}}, {"B", {}}}));

  // A file in caption order (as older versions wrote it): its order is the age.
  RunLog back;
  ASSERT_TRUE(Load(back, PlainFile({{"A", {}}, {"B", {}}, {"C", {}}})));
  EXPECT_EQ(back.AgeOrder().front()->Caption, "A");
  EXPECT_EQ(Captions(ByAge(back)), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(LogFile, ReadingSortsAsEachCaptionArrives) {
  // An empty caption leaves the item where Add put it; the next non-empty
  // caption sorts it first, and an empty last entry stays last.
  const Entries file = {{"C", {}}, {"", {"1"}}, {"B", {}}, {"", {"2"}}};
  for (bool compressed : {false, true}) {
    RunLog list;
    ASSERT_TRUE(Load(list, compressed ? CompressedFile(file) : PlainFile(file)));
    EXPECT_EQ(Shown(list), (Entries{{"", {"1"}}, {"B", {}}, {"C", {}}, {"", {"2"}}}));
    // Age follows the file order whatever the display did with the empty captions.
    EXPECT_EQ(ByAge(list), file);
  }
}

TEST(LogFile, NegativeSubItemCountMeansNoSubItems) {
  // The next record follows at once.
  Bytes area;
  PutField(area, "first");
  // A count of -5 reads as none, and the next caption is read straight after the count.
  PutInt32(area, -5);
  Bytes rest = Records({{"second", {"s"}}});
  area.insert(area.end(), rest.begin(), rest.end());
  RunLog list;
  ASSERT_TRUE(Load(list, FileOf(false, 2, area)));
  EXPECT_EQ(Shown(list), (Entries{{"first", {}}, {"second", {"s"}}}));
}

TEST(LogFile, NoStreamOrNoHeader) {
  RunLog list;
  Fill(list, {{"kept", {}}});
  // With no stream, load returns false and leaves the list alone, and save returns false.
  EXPECT_FALSE(LoadLogStream(list, nullptr));
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_FALSE(SaveLogStream(list, nullptr, true));

  for (size_t size = 0; size < 5; ++size) {
    // Each file shorter than the header fails, but the list is still emptied, unlike with no
    // stream.
    Fill(list, {{"old", {}}});
    EXPECT_FALSE(Load(list, Bytes(size, 0))) << size;
    EXPECT_EQ(list.Count(), 0u) << size;
  }
  // The header is read where the stream stands.
  MemoryStream in(Bytes(12, 0));
  // From position 8, only 4 of the 12 bytes remain, too few for a header.
  in.SetPosition(8);
  Fill(list, {{"old", {}}});
  EXPECT_FALSE(LoadLogStream(list, &in));
  EXPECT_EQ(list.Count(), 0u);
}

TEST(LogFile, ReadingStartsWhereTheStreamStandsAndGoesToItsEnd) {
  RunLog list;
  Fill(list, kSample);
  for (bool compress : {false, true}) {
    Bytes file = {'P', 'R', 'E'};
    Bytes log = Save(list, compress);
    file.insert(file.end(), log.begin(), log.end());
    MemoryStream in(file);
    // Starting past the three prefix bytes, the reader must consume the stream to its end in both
    // forms.
    in.SetPosition(3);
    RunLog back;
    ASSERT_TRUE(LoadLogStream(back, &in));
    EXPECT_EQ(Shown(back), Shown(list));
    EXPECT_EQ(in.Position(), static_cast<int64_t>(file.size())) << compress;
  }
}

// Deflate data that is whole up to `good` bytes of records, then damaged.
Bytes DamagedAfter(const Bytes& records, size_t good) {
  // The first good bytes are deflated with a full flush, so everything up to there inflates
  // cleanly, before the damaged bytes.
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  Bytes out(compressBound(records.size()) + 64);
  z.next_in = const_cast<Bytes::value_type*>(records.data());
  z.avail_in = static_cast<uInt>(good);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
  // avail_out is the unused room, so this keeps only what deflate wrote.
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  out.insert(out.end(), {0xFF, 0xFF, 0xFF, 0xFF});  // reserved block type
  return out;
}

TEST(LogFile, DamagedZlibDataKeepsWhatWasRead) {
  const Entries file = {{"B", {"b1", "b2"}}, {"A", {"a1"}}};
  const Bytes records = Records(file);
  struct Case {
    size_t good;
    Entries shown;
  };
  // Here an item exists before its caption is read. Cuts at 0 or 100 bytes leave one empty item,
  // and 260 gives "B" with no sub-items. A partial sub-item is dropped, and after B's whole record
  // an empty second item appears.
  const Case cases[] = {
      {0, {{"", {}}}},
      {100, {{"", {}}}},
      {260, {{"B", {}}}},
      {260 + 256 + 10, {{"B", {"b1"}}}},
      {260 + 512, {{"B", {"b1", "b2"}}, {"", {}}}},
      {260 + 512 + 260, {{"A", {}}, {"B", {"b1", "b2"}}}},
  };
  for (const Case& c : cases) {
    RunLog list;
    try {
      Load(list, FileOf(true, 2, DamagedAfter(records, c.good)));
      ADD_FAILURE() << "no error after " << c.good;
    } catch (const CompressionError& e) {
      // The zlib failure surfaces as CompressionError with the message "Error".
      EXPECT_EQ(e.Message(), "Error");
    }
    // This is display order, so after 260 + 512 + 260 bytes "A" comes ahead of "B".
    EXPECT_EQ(Shown(list), c.shown) << "after " << c.good;
  }
}

// A log that ends early is damaged: the items read in full stay, with the
// sub-items read in full, an item whose record is cut is not made, and
// ReadError tells the user.
TEST(LogFile, TruncatedLogKeepsWhatWasReadInFullAndRaises) {
  const Entries file = {{"B", {"b1", "b2"}}, {"A", {"a1"}}};
  const Bytes records = Records(file);
  struct Case {
    size_t recordBytes;
    Entries shown;
  };
  // A record whose caption and count are not whole makes no item: 100 bytes and 260 + 512 + 259
  // bytes add nothing new. Exactly 260 bytes give "B" with no sub-items.
  const Case cases[] = {
      {0, {}},
      {100, {}},
      {260, {{"B", {}}}},
      {260 + 256 + 10, {{"B", {"b1"}}}},
      {260 + 512, {{"B", {"b1", "b2"}}}},
      {260 + 512 + 259, {{"B", {"b1", "b2"}}}},
      {260 + 512 + 260, {{"A", {}}, {"B", {"b1", "b2"}}}},
      {records.size() - 1, {{"A", {}}, {"B", {"b1", "b2"}}}},
  };
  for (bool compressed : {false, true}) {
    for (const Case& c : cases) {
      Bytes area(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(c.recordBytes));
      // Compressed: a whole zlib stream that holds too little.
      RunLog list;
      try {
        // Both forms must raise "Stream read error" and keep the same items.
        Load(list, FileOf(compressed, 2, compressed ? Deflate(area) : area));
        ADD_FAILURE() << "no error at " << c.recordBytes;
      } catch (const ReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
      }
      EXPECT_EQ(Shown(list), c.shown) << "compressed " << compressed << " at " << c.recordBytes;
    }
  }
  // Compressed data cut short: whatever comes out is whole and from the
  // file. Cut only near the end (the Adler-32 check, the end-of-block
  // code), all records may still come out whole; the zlib stream has no
  // end, so the log is still damaged.
  const Bytes packed = CompressedFile(file);
  // Every cut keeps the 5-byte header whole, and every length short of the full file must raise.
  for (size_t size = 5; size < packed.size(); ++size) {
    RunLog list;
    const Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(Load(list, cut), ReadError) << size;
    for (const Entry& e : Shown(list)) {
      // Each entry is matched by caption to its record, and its sub-items must be a leading part
      // of that record's.
      const Entry& whole = e.caption == "A" ? file[1] : file[0];
      ASSERT_EQ(e.caption, whole.caption);
      ASSERT_LE(e.subItems.size(), whole.subItems.size());
      EXPECT_TRUE(std::equal(e.subItems.begin(), e.subItems.end(), whole.subItems.begin()));
    }
  }
}

TEST(LogFile, HugeCountsAllocateOnlyWhatIsThere) {
  for (bool compressed : {false, true}) {
    Bytes area;
    PutField(area, "one");
    // Both counts claim INT32_MAX, but only one sub-item field follows. The load must fail on the
    // missing bytes and keep "one" with its one sub-item.
    PutInt32(area, INT32_MAX);
    PutField(area, "sub");
    RunLog list;
    EXPECT_THROW(Load(list, FileOf(compressed, INT32_MAX, compressed ? Deflate(area) : area)),
                 ReadError);
    EXPECT_EQ(Shown(list), (Entries{{"one", {"sub"}}}));
  }
}

// A record that claims more sub-items than any copy writes is damage: the
// records before it stay, and it keeps no more than the bound, however many
// follow in the file (a zlib stream packs a claim of millions into little).
TEST(LogFile, RecordClaimingMoreSubItemsThanTheBoundIsDamage) {
  // A claim equal to kMaxLogSubItems loads quietly. One more, even with every field present,
  // raises and keeps only the bound's worth, and so does a claim of 7000000 with 1000 fields.
  const struct {
    const char* what;
    int32_t claimed;
    int32_t present;
    bool damaged;
    size_t kept;
  } cases[] = {
      {"as many as the bound", kMaxLogSubItems, kMaxLogSubItems, false, kMaxLogSubItems},
      {"one more, all there", kMaxLogSubItems + 1, kMaxLogSubItems + 1, true, kMaxLogSubItems},
      {"millions claimed, a thousand there", 7000000, 1000, true, kMaxLogSubItems},
  };
  for (const auto& c : cases) {
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (compressed ? ", compressed" : ", plain"));
      Bytes area = Records({{"before", {"1", "2", "3"}}});
      PutField(area, "claims");
      PutInt32(area, c.claimed);
      // Only present fields are written, so a file may hold fewer than it claims.
      for (int32_t i = 0; i < c.present; ++i) PutField(area, "s");
      RunLog list(&std::strcmp);
      const Bytes file = FileOf(compressed, 2, compressed ? Deflate(area) : area);
      if (c.damaged) {
        EXPECT_THROW(Load(list, file), ReadError);
      } else {
        EXPECT_NO_THROW(Load(list, file));
      }
      const Entries shown = Shown(list);
      // The "before" record must stay whole in every case.
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[0], (Entry{"before", {"1", "2", "3"}}));
      EXPECT_EQ(shown[1].caption, "claims");
      EXPECT_EQ(shown[1].subItems.size(), c.kept);
    }
  }
}

// A compressed log of count records, each of the given bytes, deflated as
// it is made so the test holds little.
Bytes CompressedRecords(int32_t count, Bytes record);

// Each record made of fields full texts.
Bytes CompressedFullRecords(int32_t count, int32_t subItems) {
  // Caption and every sub-item fill their 256-byte fields.
  Bytes record;
  PutField(record, std::string(256, 'c'));
  PutInt32(record, subItems);
  for (int32_t i = 0; i < subItems; ++i) PutField(record, std::string(256, 's'));
  return CompressedRecords(count, record);
}

Bytes CompressedRecords(int32_t count, Bytes record) {
  // A header with the compressed flag and the count; the deflated records are appended after it.
  Bytes out = FileOf(true, count, {});
  z_stream z = {};
  // Level 1 is fast. The same record is fed count times, so the plain log is never held in memory.
  EXPECT_EQ(deflateInit(&z, 1), Z_OK);
  unsigned char piece[65536];
  // The extra pass at i == count feeds nothing with Z_FINISH to end the stream.
  for (int32_t i = 0; i <= count; ++i) {
    z.next_in = i < count ? record.data() : nullptr;
    z.avail_in = i < count ? static_cast<uInt>(record.size()) : 0;
    const int flush = i < count ? Z_NO_FLUSH : Z_FINISH;
    // Output is drained 64 KiB at a time; a piece filled completely means more may follow, so the
    // loop runs until one comes back short.
    do {
      z.next_out = piece;
      z.avail_out = sizeof piece;
      deflate(&z, flush);
      out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// Records within every bound that together hold more text than a log may
// take: reading stops at the bound, what was read stays, and the file is
// damage. The program's own entries are far below it.
TEST(LogFile, TextsPastWhatALogMayTakeAreDamage) {
  const int32_t count = 30000;
  // The caption and each sub-item count as 256 bytes plus kLogFieldOverhead.
  const size_t perRecord = (1 + kMaxLogSubItems) * (256 + kLogFieldOverhead);
  // The records together must pass the bound, or the load would never reach it.
  ASSERT_GT(count * perRecord, kMaxLogTextMemory);
  RunLog list(&std::strcmp);
  EXPECT_THROW(Load(list, CompressedFullRecords(count, kMaxLogSubItems)), ReadError);
  size_t memory = 0;
  // The loaded texts, counted the same way, must stay within the bound, with some records kept but
  // not all.
  for (size_t i = 0; i < list.Count(); ++i) {
    memory += list.Item(i).Caption.size() + kLogFieldOverhead;
    for (const std::string& s : list.Item(i).SubItems) memory += s.size() + kLogFieldOverhead;
  }
  EXPECT_LE(memory, kMaxLogTextMemory);
  EXPECT_GT(list.Count(), 0u);
  EXPECT_LT(list.Count(), static_cast<size_t>(count));
}

// Fields kept whole for their bytes after the text count against the bound
// too: these texts alone would fit it many times over.
TEST(LogFile, BytesAfterTerminatorsCountAgainstWhatALogMayTake) {
  const int32_t count = 30000;
  // "t", its terminator and 254 bytes of "x", so each field is kept whole for the bytes after its
  // text.
  const std::string field = FieldWith("t", std::string(254, 'x'));
  Bytes record;
  Append(record, field);
  PutInt32(record, kMaxLogSubItems);
  for (int32_t i = 0; i < kMaxLogSubItems; ++i) Append(record, field);
  const size_t fields = static_cast<size_t>(count) * (1 + kMaxLogSubItems);
  // The one-byte texts with their overhead take under a quarter of the bound, so reaching it must
  // come from the kept field bytes.
  ASSERT_LT(fields * (1 + kLogFieldOverhead), kMaxLogTextMemory / 4);
  RunLog list(&std::strcmp);
  EXPECT_THROW(Load(list, CompressedRecords(count, record)), ReadError);
  size_t memory = 0;
  for (size_t i = 0; i < list.Count(); ++i) {
    // Every text is one byte, counted with its overhead for the caption and each sub-item.
    memory += (1 + list.Item(i).SubItems.size()) * (1 + kLogFieldOverhead);
    for (const LogFieldAsRead& kept : list.Item(i).FieldsAsRead) {
      // Every kept field is the full 256 bytes as written.
      EXPECT_EQ(kept.bytes, field);
      memory += kept.bytes.size() + kLogFieldOverhead;
    }
  }
  EXPECT_LE(memory, kMaxLogTextMemory);
  EXPECT_GT(list.Count(), 0u);
  EXPECT_LT(list.Count(), static_cast<size_t>(count));
}

// Memory that runs out while the log is read: damage as well, with what was
// read before it kept.
TEST(LogFile, MemoryRunningOutWhileReadingIsDamage) {
  struct RunsOutOfMemory : MemoryStream {
    using MemoryStream::MemoryStream;
    size_t left = 0;
    // Any read larger than the remaining budget throws std::bad_alloc, so the budget decides how
    // far the load gets.
    size_t Read(void* buffer, size_t count) override {
      if (count > left) throw std::bad_alloc();
      left -= count;
      return MemoryStream::Read(buffer, count);
    }
  };
  const Bytes file = PlainFile({{"first", {"a"}}, {"second", {"b"}}});
  RunsOutOfMemory in(file);
  // The budget covers the header, one item record and one text field; the loader must turn the
  // bad_alloc into ReadError "Out of memory".
  in.left = kLogFileHeaderSize + kLogItemRecordSize + kLogTextFieldSize;
  RunLog list(&std::strcmp);
  try {
    LoadLogStream(list, &in);
    ADD_FAILURE() << "no error";
  } catch (const ReadError& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  // The first item is read whole, and a second item is already made, empty, when memory runs out.
  EXPECT_EQ(Shown(list), (Entries{{"first", {"a"}}, {"", {}}}));
}

template <typename T>
std::vector<T> Cat(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Returns b without its last less bytes.
Bytes Cut(Bytes b, size_t less) {
  b.resize(b.size() - less);
  return b;
}

// A file whose records disagree with its header is never written by the
// program: it is damaged, raises what a truncated log raises, and keeps
// every whole record, also those past the count, for the next save.
// Past kMaxLogEntries a log is damage: the records before the bound stay,
// the rest is not read. A log of exactly that many reads quietly.
TEST(LogFile, RecordsPastTheBoundAreDamage) {
  // All-zero records, each an empty caption with no sub-items; byte 0 left zero makes the file
  // plain.
  Bytes bytes(kLogFileHeaderSize + kMaxLogEntries * kLogItemRecordSize);  // empty records
  // The count goes little-endian into bytes 1 to 3, with byte 4 left zero, which holds while
  // kMaxLogEntries is below 2^24.
  bytes[1] = kMaxLogEntries & 0xff;
  bytes[2] = (kMaxLogEntries >> 8) & 0xff;
  bytes[3] = (kMaxLogEntries >> 16) & 0xff;
  MemoryStream whole(bytes);
  RunLog list;
  EXPECT_TRUE(LoadLogStream(list, &whole)) << "as many as the bound: no error";
  EXPECT_EQ(list.Count(), kMaxLogEntries);
  // One more zero record than the count allows.
  bytes.resize(bytes.size() + kLogItemRecordSize);
  MemoryStream longer(bytes);
  EXPECT_THROW(LoadLogStream(list, &longer), ReadError);
  // After the raise the list holds exactly the bound, not the extra record.
  EXPECT_EQ(list.Count(), kMaxLogEntries) << "the one past the bound is not read";
}

// Deleting the oldest in one pass keeps the display order of the rest and
// the place of items whose caption is not set yet.
TEST(RunLog, DeleteOldestKeepsTheRestInOrder) {
  RunLog list(&std::strcmp);
  // Added in this order, so "c" and "a" are the two oldest.
  for (const char* caption : {"c", "a", "d", "b", "e"}) {
    LogItem* item = list.Add();
    list.SetCaption(item, caption);
  }
  // It stays at the end of the display, where Add put it.
  list.Add();  // no caption yet, at the end
  list.DeleteOldest(2);  // "c" and "a"
  std::string shown;
  // "_" marks an empty caption in the display string.
  for (size_t i = 0; i < list.Count(); ++i) shown += list.Item(i).Caption.empty() ? "_" : list.Item(i).Caption;
  EXPECT_EQ(shown, "bde_");
  LogItem* added = list.Add();
  // Once set, the display matches a stable sort of all captions, so the empty caption comes before
  // "a".
  list.SetCaption(added, "a");
  shown.clear();
  for (size_t i = 0; i < list.Count(); ++i) shown += list.Item(i).Caption.empty() ? "_" : list.Item(i).Caption;
  EXPECT_EQ(shown, "_abde");
  // Asking for more than there are deletes every item.
  list.DeleteOldest(10);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(LogFile, RecordsThatDisagreeWithTheHeaderAreDamageAndAllWholeOnesStay) {
  const Entries five = {{"E", {"e1"}}, {"B", {"b1", "b2"}}, {"D", {}}, {"A", {"a1"}},
                        {"C", {"c1", "c2", "c3"}}};
  const Entries two(five.begin(), five.begin() + 2);
  const Entries one(five.begin(), five.begin() + 1);
  const Bytes end = {'E', 'N', 'D'};
  const Bytes extra = Records({{"X", {"x1", "x2"}}});
  struct Case {
    const char* name;
    Bytes file;
    Entries kept;  // oldest first
  };
  // Every case raises "Stream read error" and keeps all whole records, including those past the
  // count, oldest first. Trailing bytes, a cut extra record, extra inflated data, data after the
  // zlib stream and a stream without its end are all damage. An extra record whose sub-items end
  // early is kept with the sub-items read whole.
  const Case cases[] = {
      {"plain, count 2, five records", FileOf(false, 2, Records(five)), five},
      {"compressed, count 2, five records", FileOf(true, 2, Deflate(Records(five))), five},
      {"plain, count 0, one record", FileOf(false, 0, Records(one)), one},
      {"compressed, count 0, one record", FileOf(true, 0, Deflate(Records(one))), one},
      {"plain, count -1, two records", FileOf(false, -1, Records(two)), two},
      {"compressed, lowest count, two records", FileOf(true, INT32_MIN, Deflate(Records(two))),
       two},
      {"plain, count -1, three bytes", FileOf(false, -1, end), {}},
      {"plain, bytes after the last record", FileOf(false, 2, Cat(Records(two), end)), two},
      {"plain, a record cut short after the last",
       FileOf(false, 2, Cat(Records(two), Bytes(extra.begin(), extra.begin() + 100))), two},
      {"plain, an extra record whose sub-items end early",
       FileOf(false, 2, Cat(Records(two), Cut(extra, 256))), Cat(two, Entries{{"X", {"x1"}}})},
      {"compressed, more inflated data than the records",
       FileOf(true, 2, Deflate(Cat(Records(two), end))), two},
      {"compressed, bytes after the zlib stream", FileOf(true, 2, Cat(Deflate(Records(two)), end)),
       two},
      {"compressed, count -1, bytes after an empty zlib stream",
       FileOf(true, -1, Cat(Deflate(Bytes{}), end)), {}},
      {"compressed, the zlib stream has no end", FileOf(true, 2, Cut(Deflate(Records(two)), 4)),
       two},
  };
  for (const Case& c : cases) {
    RunLog list;
    // The "old" item shows that the load replaces what was there.
    Fill(list, {{"old", {}}});
    try {
      Load(list, c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ReadError& e) {
      EXPECT_EQ(e.Message(), "Stream read error") << c.name;
    }
    EXPECT_EQ(ByAge(list), c.kept) << c.name;
  }
}

TEST(LogFile, EmptyLogsAndEveryWrittenLogLoadQuietly) {
  // A file with no bytes returns false. An empty compressed log, a 0 or -1 count with nothing
  // after, and an empty zlib stream return true. None may raise, and each must leave the list
  // empty.
  const struct {
    const char* name;
    Bytes file;
    bool result;
  } empties[] = {
      {"no bytes", {}, false},
      {"empty compressed log", {1, 0, 0, 0, 0, 0x78, 0xDA, 0x03, 0, 0, 0, 0, 0x01}, true},
      {"count 0, nothing after", {0, 0, 0, 0, 0}, true},
      {"compressed, count 0, nothing after", {1, 0, 0, 0, 0}, true},
      {"count -1, nothing after", {0, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"compressed, count -1, nothing after", {1, 0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"compressed, count -1, an empty zlib stream",
       {1, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0xDA, 0x03, 0, 0, 0, 0, 0x01}, true},
  };
  for (const auto& c : empties) {
    RunLog list;
    Fill(list, {{"old", {}}});
    try {
      EXPECT_EQ(Load(list, c.file), c.result) << c.name;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.name << ": " << e.Message();
    }
    EXPECT_EQ(list.Count(), 0u) << c.name;
  }

  // Runs as the program records them, up to the largest log it keeps.
  RunLog list;
  // Each turn round-trips the list as it stands, from empty up to 99 entries, then adds one more
  // entry shaped like the program's own.
  for (int n = 0; n < 100; ++n) {
    for (bool compress : {false, true}) {
      RunLog back;
      try {
        ASSERT_TRUE(Load(back, Save(list, compress)));
      } catch (const Exception& e) {
        FAIL() << n << " entries, compress " << compress << ": " << e.Message();
      }
      ASSERT_EQ(ByAge(back), ByAge(list)) << n << " entries, compress " << compress;
    }
    const std::string i = std::to_string(n);
    // Days cycle 1 to 28, and the number n makes each entry's texts distinct.
    Fill(list, {{"1/" + std::to_string(n % 28 + 1) + "/2024",
                 {"9:00:" + i + " AM", "10:00:" + i + " AM", "01 Hrs : 00 Mins : " + i + "Sec"}}});
  }
}

// ---------------------------------------------------------------------------

TEST(LogFileSave, FailingAtAnyByteLeavesTheOldLogWhole) {
  const Bytes oldLog = PlainFile({{"old", {"run"}}});
  RunLog list;
  Fill(list, {{"new", {"1", "2"}}, {"b", {}}});
  for (bool compress : {false, true}) {
    const Bytes wanted = Save(list, compress);
    // room is how many bytes the file system lets be written. Every room short of the full save
    // must raise WriteError, leave the old log byte for byte, and leave no file open.
    for (size_t room = 0; room < wanted.size(); ++room) {
      MemoryFileSystem fs;
      fs.files["log"] = oldLog;
      fs.room = room;
      try {
        SaveLogFile(list, "log", compress, fs);
        ADD_FAILURE() << "saved with room " << room;
      } catch (const WriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
      }
      EXPECT_EQ(fs.files["log"], oldLog) << "room " << room;
      EXPECT_EQ(fs.open, 0);
    }
    MemoryFileSystem fs;
    fs.files["log"] = oldLog;
    // With exactly enough room the save succeeds and the log is what Save produced.
    fs.room = wanted.size();
    EXPECT_TRUE(SaveLogFile(list, "log", compress, fs));
    EXPECT_EQ(fs.files["log"], wanted);
    EXPECT_EQ(fs.open, 0);
  }
}

TEST(LogFileSave, FailingCommitLeavesTheOldLog) {
  MemoryFileSystem fs;
  fs.files["log"] = PlainFile({{"old", {}}});
  // Everything is written, but committing the replacement fails; the old log must remain and no
  // file stay open.
  fs.failCommit = true;
  RunLog list;
  Fill(list, {{"new", {}}});
  EXPECT_THROW(SaveLogFile(list, "log", true, fs), FileCreateError);
  EXPECT_EQ(fs.files["log"], PlainFile({{"old", {}}}));
  EXPECT_EQ(fs.open, 0);
}

TEST(LogFileLoad, MissingOrUnopenableFileLeavesTheList) {
  MemoryFileSystem fs;
  RunLog list;
  Fill(list, {{"kept", {}}});
  // A missing file returns false and keeps the list.
  EXPECT_FALSE(LoadLogFile(list, "none", fs));
  EXPECT_EQ(list.Count(), 1u);

  MemoryFileSystem locked;
  locked.files["log"] = CompressedFile(kSample);
  // A held file raises FileOpenError and still keeps the list.
  locked.held.insert("log");
  EXPECT_THROW(LoadLogFile(list, "log", locked), FileOpenError);
  EXPECT_EQ(list.Count(), 1u);

  fs.files["log"] = CompressedFile(kSample);
  ASSERT_TRUE(LoadLogFile(list, "log", fs));
  EXPECT_EQ(ByAge(list), kSample);
}

// ---------------------------------------------------------------------------

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp fills in the XXXXXX with a unique name and creates the folder.
    char pattern[] = "/tmp/hv-log-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    // When creation fails the path falls back to "/tmp", which the destructor then leaves alone.
    path_ = made != nullptr ? made : "/tmp";
  }
  ~TempFolder() {
    if (path_ == "/tmp") return;
    // FTW_DEPTH visits a folder's contents before the folder, so each folder is empty by the time
    // it is removed; FTW_PHYS does not follow symbolic links; 8 caps the open descriptors.
    nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); },
         8, FTW_DEPTH | FTW_PHYS);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

Bytes ReadAll(const std::string& path) {
  std::unique_ptr<Stream> s = DefaultFileSystem().OpenRead(path);
  // The buffer is sized from the stream and filled in one read.
  Bytes b(static_cast<size_t>(s->Size()));
  s->ReadBuffer(b.data(), b.size());
  return b;
}

bool Exists(const std::string& path) {
  struct stat st;
  // True whenever stat succeeds, for a file or a folder alike.
  return ::stat(path.c_str(), &st) == 0;
}

TEST(PosixFiles, SaveReplacesAndLoadsBack) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  RunLog list;
  Fill(list, kSample);
  // The real file system must store exactly what the in-memory save produces.
  ASSERT_TRUE(SaveLogFile(list, log, true));
  EXPECT_EQ(ReadAll(log), Save(list, true));
  // A stale file from a save that died does not stop the next one.
  ASSERT_TRUE(SaveLogFile(list, log + ".tmp", false));
  RunLog other;
  Fill(other, {{"other", {}}});
  // A stale ".tmp" left beside the log does not stop this save, and none remains afterwards.
  ASSERT_TRUE(SaveLogFile(other, log, false));
  EXPECT_EQ(ReadAll(log), Save(other, false));
  EXPECT_FALSE(Exists(log + ".tmp"));

  RunLog back;
  ASSERT_TRUE(LoadLogFile(back, log));
  EXPECT_EQ(Shown(back), Shown(other));
}

TEST(PosixFiles, FailuresNameTheLogAndLeaveNothingBehind) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  RunLog list;
  Fill(list, {{"kept", {}}});
  EXPECT_FALSE(LoadLogFile(list, dir / "missing.log"));
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  // A folder in place of the log loads as false, like a missing file.
  EXPECT_FALSE(LoadLogFile(list, dir / "folder"));
  EXPECT_EQ(list.Count(), 1u);

  const std::string nowhere = dir / "no/run.log";
  try {
    SaveLogFile(list, nowhere, true);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const FileCreateError& e) {
    // The message quotes the path and ends with the system's error text.
    EXPECT_EQ(e.Message(), "Cannot create file \"" + nowhere + "\". No such file or directory");
  }
  try {
    DefaultFileSystem().OpenRead(nowhere);
    ADD_FAILURE() << "opened a missing file";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + nowhere + "\". No such file or directory");
  }

  // An uncommitted replacement goes away with its file; the log stays.
  ASSERT_TRUE(SaveLogFile(list, log, false));
  const Bytes before = ReadAll(log);
  {
    // Destroyed without commit, the replacement removes its ".tmp" file and leaves the log
    // unchanged.
    std::unique_ptr<ReplacementFile> r = DefaultFileSystem().CreateReplacement(log);
    r->WriteBuffer("partial", 7);
    EXPECT_TRUE(Exists(log + ".tmp"));
  }
  EXPECT_FALSE(Exists(log + ".tmp"));
  EXPECT_EQ(ReadAll(log), before);
}

TEST(PosixFiles, CopyToNewCopiesExactlyAndNeverOverwrites) {
  TempFolder dir;
  const std::string log = dir / "run.log";
  RunLog list;
  Fill(list, kSample);
  ASSERT_TRUE(SaveLogFile(list, log, false));
  const Bytes original = ReadAll(log);
  ASSERT_TRUE(DefaultFileSystem().CopyToNew(log, dir / "copy"));
  EXPECT_EQ(ReadAll(dir / "copy"), original);

  // An existing target or a folder makes CopyToNew return false, and the earlier copy stays.
  EXPECT_FALSE(DefaultFileSystem().CopyToNew(log, dir / "copy")) << "an earlier copy stays";
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  EXPECT_FALSE(DefaultFileSystem().CopyToNew(log, dir / "folder"));
  // A missing source raises FileOpenError and creates nothing; a missing target folder raises
  // FileCreateError.
  EXPECT_THROW(DefaultFileSystem().CopyToNew(dir / "missing", dir / "other"), FileOpenError);
  EXPECT_FALSE(Exists(dir / "other"));
  EXPECT_THROW(DefaultFileSystem().CopyToNew(log, dir / "no/copy"), FileCreateError);
}

}  // namespace
