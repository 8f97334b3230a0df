#pragma once
// What a fallible call returns: ok, or failed with the reason. A caller cannot drop it
// unread by accident. Exceptions are kept for a whole load given up on (content errors), and
// aborts for broken contracts (Assert.h).
#include <string>
#include <utility>

namespace kb {

class [[nodiscard]] Status {
 public:
  Status() = default;  // ok
  static Status failure(std::string message) { return Status(std::move(message)); }
  // Ok for an empty text, failed with it otherwise: the bridge from calls whose error is a text.
  static Status from_error(std::string error) {
    return error.empty() ? Status() : Status(std::move(error));
  }

  bool ok() const { return !failed_; }
  // The reason, empty when ok.
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

}  // namespace kb
