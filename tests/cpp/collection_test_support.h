// Checks that GeometryCollection2D and GeometryCollection3D share: nesting
// of any depth, allocation failures, adding a collection to itself. The test
// file of each class includes failing_alloc_test_support.h before this.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

#include "failing_alloc_test_support.h"
#include "test_support.h"

namespace kelvra::testing {

// Runs `body` on a thread with a small stack (64 KiB), where a walk that
// recursed once per nesting level would overflow long before 3,000 levels.
inline void OnSmallStack(const std::function<void()>& body) {
  struct Call {
    const std::function<void()>* body;
    static void* run(void* self) {
      (*static_cast<Call*>(self)->body)();
      return nullptr;
    }
  } call{&body};
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &Call::run, &call), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// A chain of `depth` collections, each holding the next as its only member;
// the innermost holds `bottom`.
template <class C>
C NestedChain(std::size_t depth, const C& bottom) {
  C chain = bottom;
  for (std::size_t k = 0; k < depth; ++k) {
    C outer;
    outer.Add(chain);
    chain = std::move(outer);
  }
  return chain;
}

// Copying, comparing, writing and destroying a deep chain use no stack per
// level. `member` makes the two chains differ at the bottom only.
template <class C, class M>
void ExpectDeepNestingIsSafe(const M& member) {
  constexpr std::size_t kDepth = 3000;
  C with_member;
  with_member.Add(member);
  const C plain = NestedChain(kDepth, C());
  const C other = NestedChain(kDepth, with_member);
  OnSmallStack([&] {
    {
      const C copy = plain;
      C assigned;
      assigned = copy;
      EXPECT_TRUE(copy.AlmostEquals(plain, 1e-3));
      EXPECT_TRUE(assigned == plain);
      EXPECT_FALSE(plain == other);
      const std::string text = plain.ToWkt();
      std::string expected;
      for (std::size_t k = 0; k < kDepth; ++k) expected += "GEOMETRYCOLLECTION (";
      expected += "GEOMETRYCOLLECTION EMPTY" + std::string(kDepth, ')');
      EXPECT_EQ(text, expected);
      EXPECT_EQ(std::get<7>(plain.Get(0)).Size(), 1u);
    }  // the copies are destroyed here, on the small stack
  });
}

// Out of memory anywhere in an Add, the collection stays as it was: same
// size, every entry still refers to a member, the same text.
template <class C, class M>
void ExpectAddIsAllOrNothing(const C& start, const M& member) {
  const std::string before = start.ToWkt();
  for (long n = 0;; ++n) {
    SCOPED_TRACE("failing allocation " + std::to_string(n));
    C c = start;
    bool failed = false;
    fail_allocation = n;
    try {
      c.Add(member);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    fail_allocation = -1;
    if (!failed) {
      EXPECT_EQ(c.Size(), start.Size() + 1);
      return;
    }
    ASSERT_EQ(c.Size(), start.Size());
    for (std::size_t k = 0; k < c.Size(); ++k) c.Get(k);
    EXPECT_EQ(c.ToWkt(), before);
  }
}

// Adding a collection to itself nests the collection as it was before.
template <class C>
void ExpectSelfAddNestsTheEarlierCollection(const C& start) {
  C c = start;
  c.Add(c);
  ASSERT_EQ(c.Size(), start.Size() + 1);
  EXPECT_TRUE(std::get<7>(c.Get(start.Size())) == start);
  const C copy = c;
  EXPECT_TRUE(copy == c);
  EXPECT_EQ(copy.ToWkt(), c.ToWkt());

  C empty;
  empty.Add(empty);
  EXPECT_EQ(empty.Size(), 1u);
  EXPECT_EQ(empty.ToWkt(), "GEOMETRYCOLLECTION (GEOMETRYCOLLECTION EMPTY)");
}

struct Rejected {
  std::string text;
  std::string message;
};

// A failed C::FromWkt throws "failed to parse WKT" after ERROR lines whose
// last is the collection's own, naming `unit_file` and holding `message`.
template <class C>
void ExpectCollectionRejects(const std::string& text, const std::string& message,
                             const std::string& unit_file) {
  SCOPED_TRACE(text);
  std::string error;
  const std::string log = captured_stderr([&] { error = error_of([&] { C::FromWkt(text); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  const auto last_line = log.rfind('\n', log.size() - 2);
  const std::string last = log.substr(last_line == std::string::npos ? 0 : last_line + 1);
  EXPECT_NE(last.find(unit_file), std::string::npos) << log;
  EXPECT_NE(last.find("] " + message), std::string::npos) << log;
}

// The empty collection's text reads back as the empty collection, with the
// words in any case and blanks around them, from memory and from `file`;
// nothing may follow "EMPTY", and other texts without "(" still fail.
template <class C>
void ExpectEmptyTextReadsBack(const std::string& file, const std::string& unit_file) {
  for (const char* text : {"GEOMETRYCOLLECTION EMPTY", "  geometrycollection\tEmpty \n",
                           "GeometryCollection    EMPTY"}) {
    SCOPED_TRACE(text);
    const std::string log = captured_stderr([&] { EXPECT_TRUE(C::FromWkt(text) == C()); });
    EXPECT_EQ(log, "");
  }
  C().ToFile(file);
  EXPECT_TRUE(C::FromFile(file) == C());
  const Rejected rejected[] = {
      {"GEOMETRYCOLLECTION EMPTY x", "brakets"},
      {"GEOMETRYCOLLECTION EMPTY EMPTY", "brakets"},
      {"GEOMETRYCOLLECTIONEMPTY", "brakets"},
      {"GEOMETRYCOLLECTION", "brakets"},
      {"EMPTY", "brakets"},
      {"COLLECTION EMPTY", "brakets"},
      {"GEOMETRYCOLLECTION EMPTY ()", "geometry name"},
  };
  for (const auto& r : rejected) ExpectCollectionRejects<C>(r.text, r.message, unit_file);
}

}  // namespace kelvra::testing
