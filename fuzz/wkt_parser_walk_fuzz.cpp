// The record walker over the input as a file: Open accepts it, and the
// documented loop `while (HasNext()) Next();` ends within one call per line
// and one more; after it nothing more is read. The file lives in memory
// (memfd) and is reached through its /proc path, a link to a regular file.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "fuzz_driver.h"
#include "kelvra/wkt_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = ::memfd_create("kelvra-records", MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) kelvra::fuzz::bug("no memory file");
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) kelvra::fuzz::bug("cannot write the memory file");
    done += static_cast<std::size_t>(n);
  }
  const std::size_t lines = 1 + static_cast<std::size_t>(std::count(data, data + size, '\n'));
  try {
    kelvra::WktParser parser = kelvra::WktParser::Open("/proc/self/fd/" + std::to_string(fd));
    std::size_t calls = 0;
    while (parser.HasNext()) {
      parser.Next();
      if (++calls > lines + 1) kelvra::fuzz::bug("the walk does not end");
    }
    if (parser.Next()) kelvra::fuzz::bug("a record after the end of the walk");
  } catch (const std::exception& e) {
    kelvra::fuzz::bug(std::string("the walk threw ") + typeid(e).name() + ": " + e.what());
  }
  return 0;
}
