#include "platform/FileSystem.h"

#include "platform/Exception.h"

std::string FOpenErrorText(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + PathForDisplay(path) + "\". " + TrimReasonText(reason);
}

std::string FCreateErrorText(const std::string& path, const std::string& reason) {
  return "Cannot create file \"" + PathForDisplay(path) + "\". " + TrimReasonText(reason);
}

std::string ReplacementTempPath(const std::string& path, int which) {
  return path + (which == 0 ? ".tmp" : ".tmp.1");
}
