// Failures are exceptions derived from one base with a message. Only the
// component layer catches them, at its window-procedure and timer boundary.
#pragma once

#include <string>

class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 protected:
  // Not virtual: an exception is destroyed as the type it was thrown as,
  // never deleted through this base, and without a virtual function each
  // kind needs no table of them. Protected, so that nothing can be.
  ~Exception() = default;

 private:
  std::string message_;
};

#define HOURVANE_EXCEPTION(Name)                                         \
  class Name : public Exception {                                        \
   public:                                                               \
    explicit Name(std::string message) : Exception(std::move(message)) {} \
  }

HOURVANE_EXCEPTION(StreamError);
HOURVANE_EXCEPTION(FileOpenError);
HOURVANE_EXCEPTION(FileCreateError);
HOURVANE_EXCEPTION(ReadError);
HOURVANE_EXCEPTION(WriteError);
HOURVANE_EXCEPTION(CompressionError);
HOURVANE_EXCEPTION(IniFileError);
HOURVANE_EXCEPTION(RegistryError);
HOURVANE_EXCEPTION(OutOfResources);
HOURVANE_EXCEPTION(SystemError);
HOURVANE_EXCEPTION(ClipboardError);

#undef HOURVANE_EXCEPTION

// The text the standard error box shows for a message: a "." is appended
// when the message is not empty and its last character sorts above ".".
std::string ErrorBoxText(const std::string& message);

// A system reason text as the file and OS errors quote it: trailing blanks,
// control characters and periods removed.
std::string TrimReasonText(const std::string& text);
