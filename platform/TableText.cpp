/*
 * Appends lines of cells, separated by tabs and ending in CR LF, to existing text.
 */
#include "platform/TableText.h"

void AppendTableLine(std::string& text, const std::string* cells, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += '\t';
    text += cells[i];
  }
  text += "\r\n";
}
