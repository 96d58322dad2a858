#pragma once
// The errors of the platform layer. Each carries the text the error box shows, in
// Windows-1250 like every other text of the program. Their wording lives in messages.cpp.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cdmenu {

// Base of every error the program shows in its error box.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text), text_(text) {}
  // The text to show, Windows-1250, every byte of it: a NUL byte from a link does not end it
  // (what() does end there).
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A text that is not a valid integer value.
class ConversionError : public Error {
 public:
  explicit ConversionError(const std::string& value);
  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

// A list or macro position beyond the end of its list.
class ListIndexError : public Error {
 public:
  explicit ListIndexError(std::int64_t index);
  std::int64_t index() const { return index_; }

 private:
  std::int64_t index_;
};

// A file that cannot be opened or read. The name is given as the program formed it.
class FileOpenError : public Error {
 public:
  explicit FileOpenError(const std::string& file);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// A picture larger than the place where the program shows it.
class PictureTooLargeError : public Error {
 public:
  PictureTooLargeError(const std::string& file, long long width, long long height, int max_width,
                       int max_height);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// A file larger than the program reads for its purpose.
class FileTooLargeError : public Error {
 public:
  FileTooLargeError(const std::string& file, long long bytes, long long max_bytes);
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// A fault in a file format, with the place where it was found (both counted from 1).
class FormatError : public Error {
 public:
  FormatError(const std::string& fault, int line, int column);
  const std::string& fault() const { return fault_; }
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string fault_;
  int line_;
  int column_;
};

// The catalogue's XML does not follow the reading rules.
class XmlSyntaxError : public FormatError {
 public:
  using FormatError::FormatError;
};

}  // namespace cdmenu
