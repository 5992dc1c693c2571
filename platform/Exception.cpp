#include "platform/Exception.h"

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    return message + ".";
  }
  return message;
}

std::string TrimReasonText(const std::string& text) {
  size_t end = text.size();
  while (end > 0) {
    unsigned char c = static_cast<unsigned char>(text[end - 1]);
    if (c <= ' ' || c == '.') {
      --end;
    } else {
      break;
    }
  }
  return text.substr(0, end);
}
