// A table as text that pastes into a spreadsheet as a table.
#pragma once

#include <string>
#include <vector>

// The captions and then each row: the columns separated by tabs, every line
// ending in CR LF.
std::string TableText(const std::vector<std::string>& captions,
                      const std::vector<std::vector<std::string>>& rows);
