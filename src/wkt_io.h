// Internal: the WKT plumbing that every value type's text and file members
// share: the number writer, the reading procedures with their failure rule,
// the file reading and writing, and the FromFile / ToFile helpers. The log
// sites stay with the callers (log_sites.h).
#pragma once

#include <cstddef>
#include <exception>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvra {

namespace wkt {

// The "{}" form of a double: shortest round trip, fixed or scientific,
// whichever is shorter; NaN is always "nan".
void append_number(std::string& out, double value);
// Appends the coordinates rounded to DECIMAL_PRECISION, blank separated.
void append_coords(std::string& out, std::initializer_list<double> coords);

// Reading procedures. They throw inner std::runtime_error messages
// ("brakets", "geometry name", "numbers", ...) that the type's reader turns
// into its log line and "failed to parse WKT".
std::vector<double> read_one_group(const std::string& text, std::string_view keyword,
                                   std::size_t dim);
std::pair<std::vector<double>, std::vector<double>> read_two_groups(const std::string& text,
                                                                    std::string_view keyword,
                                                                    std::size_t dim);
// Content from the first "(" to the last ")", cut at every comma; each piece
// must hold `dim` numbers.
std::vector<std::vector<double>> read_many_groups(const std::string& text, std::string_view keyword,
                                                  std::size_t dim);
// Checks the keyword before the first "(" and returns the text between the
// first "(" and the last ")".
std::string outer_content(const std::string& text, std::string_view keyword);

// True for "<keyword> EMPTY" as the writer writes it, matched as keywords
// are: in any case, with white space around the words (at least one blank
// between them) and nothing else in the text.
bool is_empty_text(const std::string& text, std::string_view keyword);

[[noreturn]] void throw_parse_failure();

// Runs `parse`; on any exception calls `log_failure` and throws
// "failed to parse WKT". The log statement stays with the caller's unit.
// std::bad_alloc (and its kin) passes unchanged: running out of memory is not
// bad text, and the caller must see it as such (MemoryError in Python).
template <class Parse, class Log>
auto read_or_fail(Parse&& parse, Log&& log_failure) -> decltype(parse()) {
  try {
    return parse();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    log_failure();
  }
  throw_parse_failure();
}

// Same, catching only std::exception and handing its message to the logger;
// std::bad_alloc passes here as well.
template <class Parse, class Log>
auto read_or_fail_std(Parse&& parse, Log&& log_failure) -> decltype(parse()) {
  try {
    return parse();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    log_failure(e.what());
  }
  throw_parse_failure();
}

// False for a path that names no file: the system's calls take a C string,
// so an embedded NUL byte would cut the path short and name another file.
bool names_a_file(std::string_view path);

// The whole content of a regular file (a symbolic link to one included) as
// one string, read in chunks up to the size that the file reports. Throws
// std::runtime_error for a path that names no file, a file that cannot be
// opened, one that is not regular (a directory, a FIFO, a device: none of them
// can be read as one text, and opening a FIFO could block for ever) or a read
// that fails; std::bad_alloc passes.
std::string read_file(const std::string& path);
// Replaces the file's content by `text`; false when the path names no file,
// the file cannot be opened (a missing folder, a directory, a FIFO that no
// one reads), or writing or closing it fails (a full disk, /dev/full).
bool write_file(const std::string& path, const std::string& text);

}  // namespace wkt

// FromFile / ToFile of every type: the log site is the caller's lambda.
template <class T, class Log>
T from_file(const std::string& path, Log&& log_failure) {
  return wkt::read_or_fail([&] { return T::FromWkt(wkt::read_file(path)); }, log_failure);
}

template <class Log>
void to_file(const std::string& path, const std::string& text, Log&& log_failure) {
  if (!wkt::write_file(path, text)) log_failure();
}

// "KEYWORD (a, b)": two coordinate groups, each rounded by the number rule;
// the text of the lines, rays and segments of both dimensions.
std::string two_group_wkt(std::string_view keyword, std::initializer_list<double> a,
                          std::initializer_list<double> b);

}  // namespace kelvra
