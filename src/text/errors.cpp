/*
 * Builds each error by composing its display text through messages and handing that to the Error
 * base, while keeping the file, value or position apart for handlers that need it without parsing
 * the text.
 */
#include "text/errors.hpp"

#include "text/messages.hpp"

namespace cdmenu {

ConversionError::ConversionError(const std::string& value)
    : Error(messages::not_an_integer(value)), value_(value) {}

ListIndexError::ListIndexError(std::int64_t index)
    : Error(messages::list_index_out_of_bounds(index)), index_(index) {}

FileOpenError::FileOpenError(const std::string& file)
    : Error(messages::cannot_open_file(file)), file_(file) {}

// The sizes go only into the text; the object keeps just the file name.
PictureTooLargeError::PictureTooLargeError(const std::string& file, long long width,
                                           long long height, int max_width, int max_height)
    : Error(messages::picture_too_large(file, width, height, max_width, max_height)), file_(file) {}

FileTooLargeError::FileTooLargeError(const std::string& file, long long bytes, long long max_bytes)
    : Error(messages::file_too_large(file, bytes, max_bytes)), file_(file) {}

// XmlSyntaxError inherits this constructor and so its wording.
FormatError::FormatError(const std::string& fault, int line, int column)
    : Error(messages::xml_syntax(fault, line, column)),
      fault_(fault),
      line_(line),
      column_(column) {}

}  // namespace cdmenu
