// Internal: the logic that GeometryCollection2D and GeometryCollection3D share:
// both classes have the same fields, so one template over the class does it
// all, and each unit keeps only its log sites. Nested collections are walked
// with explicit stacks instead of recursion: a collection nested ten thousand
// deep must not exhaust the call stack while it is copied, compared, written or
// destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "kelvra/utils.h"
#include "kelvra/wkt_parser.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra::detail {

// The index of T among the alternatives of a variant, or -1.
template <class T, class Variant>
struct alternative_index;
template <class T, class... Ts>
struct alternative_index<T, std::variant<Ts...>> {
  static constexpr int value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (int k = 0; k < static_cast<int>(sizeof...(Ts)); ++k) {
      if (same[k]) return k;
    }
    return -1;
  }();
};

template <class C>
struct CollectionTwin {
  using Member = typename C::Member;
  static constexpr std::int32_t kNested = 7;

  // The list that holds the members of kind Code.
  template <std::int32_t Code, class Self>
  static auto& list(Self& c) {
    if constexpr (Code == 0) return c.points_;
    if constexpr (Code == 1) return c.lines_;
    if constexpr (Code == 2) return c.rays_;
    if constexpr (Code == 3) return c.segments_;
    if constexpr (Code == 4) return c.polylines_;
    if constexpr (Code == 5) return c.triangles_;
    if constexpr (Code == 6) return c.polygons_;
    if constexpr (Code == kNested) return c.collections_;
  }

  // Calls f(std::integral_constant<int32_t, code>); codes outside 0..7 throw.
  template <class F>
  static decltype(auto) with_code(std::int32_t code, F&& f) {
    switch (code) {
      case 0:
        return f(std::integral_constant<std::int32_t, 0>{});
      case 1:
        return f(std::integral_constant<std::int32_t, 1>{});
      case 2:
        return f(std::integral_constant<std::int32_t, 2>{});
      case 3:
        return f(std::integral_constant<std::int32_t, 3>{});
      case 4:
        return f(std::integral_constant<std::int32_t, 4>{});
      case 5:
        return f(std::integral_constant<std::int32_t, 5>{});
      case 6:
        return f(std::integral_constant<std::int32_t, 6>{});
      case 7:
        return f(std::integral_constant<std::int32_t, 7>{});
      default:
        throw std::runtime_error("invalid geometry type");
    }
  }

  // Room for one more element, grown geometrically (reserve(size + 1) alone
  // would reallocate on every append).
  template <class V>
  static void make_room(V& v) {
    if (v.size() == v.capacity()) v.reserve(v.empty() ? 4 : 2 * v.size());
  }

  // Appends an already made copy. Room is made in both lists before either
  // changes, so running out of memory leaves the collection as it was.
  template <std::int32_t Code, class T>
  static void append(C& c, T&& copy) {
    auto& items = list<Code>(c);
    make_room(c.entries_);
    make_room(items);
    const auto index = static_cast<std::uint64_t>(items.size());
    items.push_back(std::forward<T>(copy));
    c.entries_.push_back(GeometryEntry{Code, index});
  }

  template <class T>
  static void add(C& c, const T& value) {
    constexpr int code = alternative_index<T, Member>::value;
    static_assert(code >= 0, "not a member type of this collection");
    T copy(value);  // before anything changes: `value` may be part of `c`
    append<code>(c, std::move(copy));
  }

  static Member get(const C& c, std::size_t position) {
    if (position >= c.entries_.size()) throw std::out_of_range("index out of range");
    const GeometryEntry e = c.entries_[position];
    return with_code(e.type, [&](auto code) -> Member {
      return Member(std::in_place_index<code>, list<code>(c)[e.index]);
    });
  }

  // Everything but the nested collections.
  static void copy_flat(C& to, const C& from) {
    to.entries_ = from.entries_;
    to.points_ = from.points_;
    to.lines_ = from.lines_;
    to.segments_ = from.segments_;
    to.rays_ = from.rays_;
    to.polylines_ = from.polylines_;
    to.triangles_ = from.triangles_;
    to.polygons_ = from.polygons_;
  }

  // A deep copy into the empty `to`. Each level's list is reserved before it
  // is filled, so the addresses kept on the stack stay valid.
  static void deep_copy(C& to, const C& from) {
    copy_flat(to, from);
    std::vector<std::pair<const C*, C*>> pending{{&from, &to}};
    while (!pending.empty()) {
      const auto [source, target] = pending.back();
      pending.pop_back();
      target->collections_.reserve(source->collections_.size());
      for (const C& child : source->collections_) {
        target->collections_.emplace_back();
        copy_flat(target->collections_.back(), child);
        pending.emplace_back(&child, &target->collections_.back());
      }
    }
  }

  // Empties c's nested collections level by level, so that each one is
  // destroyed without nested members of its own.
  static void dismantle(C& c) noexcept {
    if (c.collections_.empty()) return;
    std::vector<C> pending = std::move(c.collections_);
    while (!pending.empty()) {
      if (pending.back().collections_.empty()) {
        pending.pop_back();
        continue;
      }
      std::vector<C> children = std::move(pending.back().collections_);
      pending.pop_back();
      if (pending.size() < children.size()) std::swap(pending, children);
      try {
        for (C& child : children) pending.push_back(std::move(child));
      } catch (...) {
        // Out of memory: what is left goes with `children`, which dismantles
        // each of them the same way.
      }
    }
  }

  // Member by member in entry order, nested collections depth first; stops
  // at the first difference.
  static bool almost_equals(const C& a, const C& b, double tolerance) {
    struct Frame {
      const C* a;
      const C* b;
      std::size_t next;
    };
    std::vector<Frame> stack{{&a, &b, 0}};
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == 0 && top.a->entries_.size() != top.b->entries_.size()) return false;
      if (top.next == top.a->entries_.size()) {
        stack.pop_back();
        continue;
      }
      const C& x = *top.a;
      const C& y = *top.b;
      const GeometryEntry ex = x.entries_[top.next];
      const GeometryEntry ey = y.entries_[top.next];
      ++top.next;
      if (ex.type != ey.type) return false;
      const bool equal = with_code(ex.type, [&](auto code) {
        const auto& mx = list<code>(x)[ex.index];
        const auto& my = list<code>(y)[ey.index];
        if constexpr (code == kNested) {
          stack.push_back({&mx, &my, 0});  // `top` may dangle from here on
          return true;
        } else {
          return mx.AlmostEquals(my, tolerance);
        }
      });
      if (!equal) return false;
    }
    return true;
  }

  static std::string to_wkt(const C& root) {
    struct Frame {
      const C* c;
      std::size_t next;
    };
    std::string out;
    std::vector<Frame> stack;
    const auto open = [&](const C& c) {
      out += "GEOMETRYCOLLECTION ";
      if (c.entries_.empty()) {
        out += "EMPTY";
      } else {
        out += '(';
        stack.push_back({&c, 0});
      }
    };
    open(root);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.c->entries_.size()) {
        out += ')';
        stack.pop_back();
        continue;
      }
      const C& c = *top.c;
      const GeometryEntry e = c.entries_[top.next];
      if (top.next++ > 0) out += ", ";
      with_code(e.type, [&](auto code) {
        const auto& member = list<code>(c)[e.index];
        if constexpr (code == kNested) {
          open(member);
        } else {
          out += member.ToWkt();
        }
      });
    }
    return out;
  }

  // Adds one member read by WktParser::FromWkt, or refuses it.
  static void add_read(C& c, const std::string& text) {
    WktParser::Shape shape = WktParser::FromWkt(text);
    if (!shape) throw std::runtime_error("bad format of str " + text);
    std::visit(
        [&](auto& value) {
          using T = std::decay_t<decltype(value)>;
          constexpr int code = alternative_index<T, Member>::value;
          if constexpr (code >= 0) {
            append<code>(c, std::move(value));
          } else {
            throw std::runtime_error(std::string("unsupported geometry type ") + typeid(T).name());
          }
        },
        *shape);
  }

  // The content between the first "(" and the last ")", cut at every comma
  // that no unclosed "(" precedes. One pass with a running bracket balance,
  // so the cost stays linear however many members and brackets there are.
  // "GEOMETRYCOLLECTION EMPTY", the writer's text of no members, reads back
  // as the empty collection; any other text without "(" fails with "brakets".
  static C from_wkt(const std::string& text) {
    C c;
    if (wkt::is_empty_text(text, "GEOMETRYCOLLECTION")) return c;
    const std::string content = wkt::outer_content(text, "GEOMETRYCOLLECTION");
    if (content.empty()) return c;
    long long depth = 0;  // "(" minus ")" so far; a comma cuts at depth <= 0
    std::size_t start = 0;
    for (std::size_t i = 0; i <= content.size(); ++i) {
      if (i < content.size()) {
        const char ch = content[i];
        if (ch == '(') ++depth;
        if (ch == ')') --depth;
        if (ch != ',' || depth > 0) continue;
      }
      add_read(c, trim(content.substr(start, i - start)));
      start = i + 1;
    }
    return c;
  }
};

}  // namespace kelvra::detail

// The members of collection class C, each over CollectionTwin<C>. A macro,
// like KELVRA_DEFINE_FILE_IO, so that the log sites expand in C's own unit.
#define KELVRA_COLLECTION_ADD(C, Code)                                    \
  void C::Add(const std::variant_alternative_t<Code, C::Member>& value) { \
    ::kelvra::detail::CollectionTwin<C>::add(*this, value);               \
  }
#define KELVRA_DEFINE_COLLECTION(C)                                                           \
  C::C() = default;                                                                           \
  C::C(const C& other) { ::kelvra::detail::CollectionTwin<C>::deep_copy(*this, other); }      \
  C& C::operator=(const C& other) {                                                           \
    if (this != &other) *this = C(other);                                                     \
    return *this;                                                                             \
  }                                                                                           \
  C::C(C&& other) noexcept = default;                                                         \
  C& C::operator=(C&& other) noexcept = default;                                              \
  C::~C() { ::kelvra::detail::CollectionTwin<C>::dismantle(*this); }                          \
  KELVRA_COLLECTION_ADD(C, 0)                                                                 \
  KELVRA_COLLECTION_ADD(C, 1)                                                                 \
  KELVRA_COLLECTION_ADD(C, 2)                                                                 \
  KELVRA_COLLECTION_ADD(C, 3)                                                                 \
  KELVRA_COLLECTION_ADD(C, 4)                                                                 \
  KELVRA_COLLECTION_ADD(C, 5)                                                                 \
  KELVRA_COLLECTION_ADD(C, 6)                                                                 \
  KELVRA_COLLECTION_ADD(C, 7)                                                                 \
  std::size_t C::Size() const { return entries_.size(); }                                     \
  C::Member C::Get(std::size_t position) const {                                              \
    return ::kelvra::detail::CollectionTwin<C>::get(*this, position);                         \
  }                                                                                           \
  bool C::AlmostEquals(const C& other, double tolerance) const {                              \
    return ::kelvra::detail::CollectionTwin<C>::almost_equals(*this, other, tolerance);       \
  }                                                                                           \
  std::string C::ToWkt() const { return ::kelvra::detail::CollectionTwin<C>::to_wkt(*this); } \
  C C::FromWkt(const std::string& wkt) {                                                      \
    return ::kelvra::wkt::read_or_fail_std(                                                   \
        [&] { return ::kelvra::detail::CollectionTwin<C>::from_wkt(wkt); },                   \
        [](const char* message) { KELVRA_LOG(ERROR) << message; });                           \
  }                                                                                           \
  KELVRA_DEFINE_FILE_IO(C)                                                                    \
  bool operator==(const C& a, const C& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }       \
  std::ostream& operator<<(std::ostream& os, const C& collection) {                           \
    return os << collection.ToWkt();                                                          \
  }
