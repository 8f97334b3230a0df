/*
 * Serves lines out of a fixed buffer that is refilled whenever it runs dry, so a line longer than
 * the buffer is pieced together from several fills. Until open() has succeeded, next() gives
 * Failed.
 */
#include "app/LineReader.h"

#include <cerrno>
#include <cstring>

namespace kb::app {

LineReader::~LineReader() {
  if (file_) std::fclose(file_);
}

std::string LineReader::open(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return file.string() + " is a folder";
  file_ = std::fopen(file.c_str(), "rb");
  if (!file_) return "cannot read " + file.string() + ": " + std::strerror(errno);
  return {};
}

bool LineReader::fill() {
  len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  pos_ = 0;
  if (len_ == 0 && std::ferror(file_)) failed_ = true;
  return len_ > 0;
}

LineReader::Result LineReader::next(std::string& line, size_t limit) {
  line.clear();
  if (!file_) return Result::Failed;
  ++line_number_;
  for (;;) {
    if (pos_ == len_ && !fill()) {
      if (failed_) return Result::Failed;
      return line.empty() ? Result::End : Result::Cut;
    }
    const char* start = buffer_.data() + pos_;
    const void* nl = std::memchr(start, '\n', len_ - pos_);
    size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : len_ - pos_;
    // Tested before the append, so the caller's string never grows past the limit. The piece that
    // would have crossed it stays unread in the buffer.
    if (line.size() + take > limit) return Result::TooLong;
    line.append(start, take);
    pos_ += take;
    if (nl) {
      ++pos_;
      return Result::Line;
    }
  }
}

}  // namespace kb::app
