// Failures are exceptions derived from one base with a message. Only the
// component layer catches them, at its window-procedure and timer boundary.
#pragma once

#include <string>

class Exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

#define HOURVANE_EXCEPTION(Name)                                         \
  class Name : public Exception {                                        \
   public:                                                               \
    explicit Name(std::string message) : Exception(std::move(message)) {} \
  }

HOURVANE_EXCEPTION(EStreamError);
HOURVANE_EXCEPTION(EFOpenError);
HOURVANE_EXCEPTION(EFCreateError);
HOURVANE_EXCEPTION(EReadError);
HOURVANE_EXCEPTION(EWriteError);
HOURVANE_EXCEPTION(ECompressionError);
HOURVANE_EXCEPTION(EIniFileException);
HOURVANE_EXCEPTION(ERegistryException);
HOURVANE_EXCEPTION(EOutOfResources);
HOURVANE_EXCEPTION(EOSError);
HOURVANE_EXCEPTION(EClipboardError);

#undef HOURVANE_EXCEPTION

// The text the standard error box shows for a message: a "." is appended
// when the message is not empty and its last character sorts above ".".
std::string ErrorBoxText(const std::string& message);

// A system reason text as the file and OS errors quote it: trailing blanks,
// control characters and periods removed.
std::string TrimReasonText(const std::string& text);
