#include "wkt_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "kelvra/constants.h"
#include "kelvra/utils.h"

namespace kelvra {

namespace wkt {

void append_number(std::string& out, double value) {
  // x86 produces NaNs with the sign bit set, which to_chars writes "-nan".
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

void append_coords(std::string& out, std::initializer_list<double> coords) {
  const int precision = DECIMAL_PRECISION;
  bool first = true;
  for (double c : coords) {
    if (!first) out += ' ';
    first = false;
    append_number(out, round(c, precision));
  }
}

namespace {

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

// Keyword check shared by all procedures; returns the index of the first "(".
std::size_t open_bracket(const std::string& text, std::string_view keyword) {
  const auto open = text.find('(');
  if (text.empty() || open == std::string::npos) fail("brakets");
  if (to_upper(trim(text.substr(0, open))) != keyword) fail("geometry name");
  return open;
}

std::vector<double> numbers(const std::string& text, std::size_t begin, std::size_t end,
                            std::size_t dim, const char* message) {
  // An empty or inverted range holds no numbers; never read past `end`.
  const std::string group = begin < end ? text.substr(begin, end - begin) : std::string();
  auto values = tokenize_to_doubles(group, ' ');
  if (values.size() != dim) fail(message);
  return values;
}

}  // namespace

std::vector<double> read_one_group(const std::string& text, std::string_view keyword,
                                   std::size_t dim) {
  const auto open = open_bracket(text, keyword);
  const auto close = text.find(')', open + 1);
  if (close == std::string::npos) fail("brakets");
  return numbers(text, open + 1, close, dim, "numbers");
}

std::pair<std::vector<double>, std::vector<double>> read_two_groups(const std::string& text,
                                                                    std::string_view keyword,
                                                                    std::size_t dim) {
  const auto open = open_bracket(text, keyword);
  const auto comma = text.find(',', open + 1);
  if (comma == std::string::npos) fail("brakets");
  auto first = numbers(text, open + 1, comma, dim, "numbers p1");
  const auto close = text.find(')', comma + 1);
  if (close == std::string::npos) fail("brakets");
  // Blanks around the comma are the number reader's to skip, any number of
  // them or none: the writer puts one, WKT from elsewhere often none.
  auto second = numbers(text, comma + 1, close, dim, "numbers p2");
  return {std::move(first), std::move(second)};
}

std::string outer_content(const std::string& text, std::string_view keyword) {
  const auto open = open_bracket(text, keyword);
  const auto close = text.rfind(')');
  if (close == std::string::npos || close < open) fail("brakets");
  return text.substr(open + 1, close - open - 1);
}

std::vector<std::vector<double>> read_many_groups(const std::string& text, std::string_view keyword,
                                                  std::size_t dim) {
  std::vector<std::vector<double>> groups;
  for (const auto& piece : tokenize_string(outer_content(text, keyword), ',')) {
    groups.push_back(numbers(piece, 0, piece.size(), dim, "numbers"));
  }
  return groups;
}

bool is_empty_text(const std::string& text, std::string_view keyword) {
  // A bracket means the members' form; also keeps long texts from a copy.
  if (text.find('(') != std::string::npos) return false;
  const std::string upper = to_upper(trim(text));
  if (upper.size() <= keyword.size() || upper.compare(0, keyword.size(), keyword) != 0) {
    return false;
  }
  if (std::isspace(static_cast<unsigned char>(upper[keyword.size()])) == 0) return false;
  return trim(upper.substr(keyword.size())) == "EMPTY";
}

void throw_parse_failure() { throw std::runtime_error("failed to parse WKT"); }

namespace {

// Owns one file descriptor; closing is explicit where its result matters.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // False when the close reports an error (a delayed write error included).
  bool close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// O_NONBLOCK only for the open itself: opening a FIFO without a peer would
// otherwise wait for one for ever. Blocking mode is restored for the I/O.
// Returns the descriptor, or -1.
int open_file(const std::string& path, int flags) {
  if (!names_a_file(path)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool names_a_file(std::string_view path) { return path.find('\0') == std::string_view::npos; }

std::string read_file(const std::string& path) {
  const FileDescriptor file(open_file(path, O_RDONLY));
  if (!file.valid()) fail("could not open file");
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) fail("could not open file");
  const off_t size = ::lseek(file.get(), 0, SEEK_END);
  if (size < 0 || ::lseek(file.get(), 0, SEEK_SET) != 0) fail("could not open file");
  // Grow the text chunk by chunk up to the reported size, never reserving
  // that size up front: a file can report more than it holds.
  std::string content;
  std::array<char, 1 << 16> chunk;
  off_t left = size;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(left, chunk.size()));
    const ssize_t got = ::read(file.get(), chunk.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    content.append(chunk.data(), static_cast<std::size_t>(got));
    left -= got;
  }
  if (left > 0) fail("could not read file");
  return content;
}

bool write_file(const std::string& path, const std::string& text) {
  FileDescriptor file(open_file(path, O_WRONLY | O_CREAT | O_TRUNC));
  if (!file.valid()) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(file.get(), text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return file.close();
}

}  // namespace wkt

std::string two_group_wkt(std::string_view keyword, std::initializer_list<double> a,
                          std::initializer_list<double> b) {
  std::string out(keyword);
  out += " (";
  wkt::append_coords(out, a);
  out += ", ";
  wkt::append_coords(out, b);
  return out += ')';
}

}  // namespace kelvra
