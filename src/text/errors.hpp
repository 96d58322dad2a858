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
  explicit Error(const std::string& text) : std::runtime_error(text) {}
  // The text to show, Windows-1250.
  std::string text() const { return what(); }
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
