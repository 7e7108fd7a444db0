// Makes one chosen allocation fail, to show that std::bad_alloc reaches the
// caller instead of turning into a parse failure. The header replaces the
// global operator new and delete: include it in one test file per binary.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

namespace kelvra::testing {

// The allocation that fails next, counted from 0; -1 when none fails. Only
// that one fails, so code that swallowed the error could still log and throw
// its own exception, and the test sees it.
inline thread_local long fail_allocation = -1;

}  // namespace kelvra::testing

// g++ sees free() of what operator new returned; here both are malloc's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (kelvra::testing::fail_allocation >= 0 && kelvra::testing::fail_allocation-- == 0) {
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kelvra::testing {

// Runs `body` once with each of its allocations failing in turn, until a run
// completes. Every run must end in the value or in std::bad_alloc, and a
// failed allocation must log nothing.
template <class Body>
void ExpectAllocationFailuresPass(const Body& body) {
  for (long n = 0;; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    bool completed = false;
    bool out_of_memory = false;
    std::exception_ptr other;
    ::testing::internal::CaptureStderr();
    fail_allocation = n;
    try {
      body();
      completed = true;
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    } catch (...) {
      other = std::current_exception();  // takes a reference, allocates nothing
    }
    const bool injected = fail_allocation < 0;
    fail_allocation = -1;
    const std::string log = ::testing::internal::GetCapturedStderr();
    if (other) {
      try {
        std::rethrow_exception(other);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "threw " << e.what() << " instead of std::bad_alloc";
      } catch (...) {
        ADD_FAILURE() << "threw a non-standard exception instead of std::bad_alloc";
      }
      return;
    }
    EXPECT_EQ(log, "");
    if (completed) {
      EXPECT_FALSE(injected) << "a failed allocation was swallowed";
      return;
    }
    EXPECT_TRUE(out_of_memory);
  }
}

}  // namespace kelvra::testing
