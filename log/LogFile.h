// The log file's format: a header (whether the records are compressed,
// and how many there are) and then each entry as fixed-size text fields,
// oldest first; and what a damaged file raises.
#pragma once

#include <cstddef>
#include <string>

#include "log/RunLog.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"

// The most entries a log is read with. No copy of the program writes more
// than its limit lets it (99), so a file that holds more is damaged, or made
// to hurt: its records past this many are not read (the file is kept aside
// whole like any damaged log), so it cannot take the memory of the program.
constexpr size_t kMaxLogEntries = 200000;
// The most sub-items one record is read with. This program writes five, its
// first versions three, and no copy more than that: a record that claims more
// is damage, and its reading stops at the bound, whatever the claim.
constexpr int32_t kMaxLogSubItems = 16;
// What the texts of a log may take while it is read: each field counts its
// bytes and 32 for the string that holds them, and a field kept whole for
// its bytes after the text (LogItem::FieldsAsRead) 256 and 32 more. 200,000
// entries as this program writes them take about half of it, so only a
// damaged log, or one made to hurt, reaches it; reading then stops, as at
// any damage.
constexpr size_t kMaxLogTextMemory = size_t{128} << 20;
constexpr size_t kLogFieldOverhead = 32;

// Header of the log file: 1 byte Compressed, 4 bytes signed ItemCount (LE).
constexpr size_t kLogFileHeaderSize = 5;
constexpr size_t kLogTextFieldSize = 256;
constexpr size_t kLogItemRecordSize = 260;

// Both return false when there is no stream. A load empties the list
// first and returns false when fewer than 5 bytes are left. It reads to the
// end of the stream, and every whole record it read stays in the list, also
// when the file turns out damaged: records that end early, or go on past
// the header's count, past kMaxLogEntries or past the zlib stream, a record
// that claims more than kMaxLogSubItems, texts past kMaxLogTextMemory, and a
// zlib stream without its end raise ReadError "Stream read error"; damaged
// zlib data raises CompressionError "Error"; memory that runs out while the
// log is read raises ReadError "Out of memory", damage as well.
bool LoadLogStream(RunLog& list, Stream* stream);
// Each field is written as its text padded with zeros, but for one kept as
// read (LogItem::FieldsAsRead) whose text is still the one read: that one is
// written as it was read, byte for byte.
bool SaveLogStream(const RunLog& list, Stream* stream, bool compress);
// Returns false, the list unchanged, when no file exists at path.
bool LoadLogFile(RunLog& list, const std::string& path, FileSystem& fs = DefaultFileSystem());
// Written beside the log and moved over it in one step, so a failed save
// leaves the old log whole.
bool SaveLogFile(const RunLog& list, const std::string& path, bool compress,
                 FileSystem& fs = DefaultFileSystem());
