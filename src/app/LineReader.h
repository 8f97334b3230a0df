#pragma once
// Reads a file line by line with a bound on the length of a line, so a file cannot make
// its reader hold more than that at once.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kb::app {

class LineReader {
 public:
  enum class Result {
    Line,     // a whole line, without its line feed
    End,      // the file ended after a whole line (or is empty)
    Cut,      // the file ended in the middle of a line
    TooLong,  // the line is longer than the limit
    Failed    // reading failed
  };

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Returns the error text, empty when the file is open.
  std::string open(const std::filesystem::path& file);
  Result next(std::string& line, size_t limit);
  // Number of the line next() gave last, from 1.
  size_t line_number() const { return line_number_; }

 private:
  bool fill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  size_t pos_ = 0, len_ = 0;
  bool failed_ = false;
  size_t line_number_ = 0;
};

}  // namespace kb::app
