// A table as text that pastes into a spreadsheet as a table: the captions
// first, then a line a row.
#pragma once

#include <cstddef>
#include <string>

// Appends one line: the cells separated by tabs, ending in CR LF.
void AppendTableLine(std::string& text, const std::string* cells, size_t count);
