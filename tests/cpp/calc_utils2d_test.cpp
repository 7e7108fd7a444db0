// The sweep-line structures: events and their order, the event queue, the
// sweep line with its comparator, and segment views.
#include "kelvra/calc_utils2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::log_lines;

// Builds a segment whose first end is (x1, y1) and last end (x2, y2); the queue tests rely on this
// order to tell which end gets LEFT.
LineSegment2D Seg(double x1, double y1, double x2, double y2) {
  return LineSegment2D(Point2D(x1, y1), Point2D(x2, y2));
}

// Builds an INTERSECTION event at (x, y) for segment a and optional partner b; a nullopt partner
// makes an event that ==, Contains and the scan all keep apart from one with a partner.
Event2D Crossing(double x, double y, std::size_t a, std::optional<std::size_t> b) {
  return {EventType2D::INTERSECTION, Point2D(x, y), a, b};
}

// Pops until Pop yields no value, so the result lists every queued event in pop order and the
// queue ends empty.
std::vector<Event2D> drain(EventQueue2D& queue) {
  std::vector<Event2D> events;
  while (const std::optional<Event2D> e = queue.Pop()) events.push_back(*e);
  return events;
}

TEST(EventOrder, ComparesXThenYWithinTheToleranceThenType) {
  // x values 1 and 1.0005 lie within the tolerance, so y decides and 2 against 1 gives 1; at 1.002
  // the x gap is beyond it and 1 < 1.002 gives -1 whatever y is; both coordinates close gives 0.
  EXPECT_EQ(compare_event_point(Point2D(1, 2), Point2D(1.0005, 1)), 1);
  EXPECT_EQ(compare_event_point(Point2D(1, 2), Point2D(1.002, 1)), -1);
  EXPECT_EQ(compare_event_point(Point2D(1, 2), Point2D(1.0005, 2.0005)), 0);

  const Event2D left{EventType2D::LEFT, Point2D(1, 1), 7, {}};
  // (1.0004, 1.0009) is the same place as (1, 1) within the tolerance, so the type decides: LEFT
  // before INTERSECTION before RIGHT.
  const Event2D crossing = Crossing(1.0004, 1.0009, 0, 1);
  const Event2D right{EventType2D::RIGHT, Point2D(1, 1), 0, {}};
  EXPECT_TRUE(left < crossing);
  EXPECT_TRUE(crossing < right);
  EXPECT_TRUE(right > crossing);
  EXPECT_FALSE(crossing < left);
  // The indices never take part in the order.
  EXPECT_FALSE(left < (Event2D{EventType2D::LEFT, Point2D(1, 1), 9, {}}));

  // Equality takes the place within the tolerance but the segment and partner exactly and in
  // order: (3, 5) differs from (5, 3), and a missing partner differs from a present one.
  EXPECT_TRUE(Crossing(1, 1, 3, 5) == Crossing(1.0004, 1, 3, 5));
  EXPECT_FALSE(Crossing(1, 1, 3, 5) == Crossing(1, 1, 5, 3));
  EXPECT_FALSE(Crossing(1, 1, 3, 5) == Crossing(1, 1, 3, std::nullopt));

  // IntersectionEvent2D equality and order use only the place: the lists {0, 1} and {4} do not
  // matter, and y 1 < 1.5 puts a first.
  const IntersectionEvent2D a{Point2D(1, 1), {0, 1}};
  const IntersectionEvent2D b{Point2D(1.0008, 1.0002), {4}};
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a < b);
  EXPECT_TRUE(a < (IntersectionEvent2D{Point2D(1, 1.5), {}}));
}

TEST(EventQueue, PlacesLeftAtTheEndThatComesFirst) {
  struct Case {
    LineSegment2D segment;
    Point2D left;
    Point2D right;
  };
  // The first case runs backwards in x, so LEFT goes to its last end (1, 0); the second is
  // vertical, so the lower y 1 comes first.
  const Case cases[] = {
      {Seg(3, 0, 1, 0), Point2D(1, 0), Point2D(3, 0)},
      {Seg(2, 5, 2, 1), Point2D(2, 1), Point2D(2, 5)},
      // Ends equal within the tolerance: RIGHT at `first`, LEFT at `last`.
      {Seg(1, 1, 1, 1.0005), Point2D(1, 1.0005), Point2D(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment.ToWkt());
    EventQueue2D queue(std::vector<LineSegment2D>{c.segment});
    // Top only looks, so both events are still there for drain.
    ASSERT_TRUE(queue.Top().has_value());
    const std::vector<Event2D> events = drain(queue);
    ASSERT_EQ(events.size(), 2u);
    // LEFT leaves first (by place, or by type at one place).
    EXPECT_EQ(events[0].type, EventType2D::LEFT);
    EXPECT_EQ(events[0].point.x(), c.left.x());
    EXPECT_EQ(events[0].point.y(), c.left.y());
    EXPECT_EQ(events[1].type, EventType2D::RIGHT);
    EXPECT_EQ(events[1].point.x(), c.right.x());
    EXPECT_EQ(events[1].point.y(), c.right.y());
    // End events name their segment's index in the list, here 0, and carry no partner.
    EXPECT_EQ(events[0].segment, 0u);
    EXPECT_FALSE(events[0].other.has_value());
    // Once drained, Empty holds and both Pop and Top give no value rather than failing.
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Pop().has_value());
    EXPECT_FALSE(queue.Top().has_value());
  }
}

TEST(EventQueue, ContainsFindsTheSameEventAndTheSamePairNamedTheOtherWay) {
  // An empty segment list gives an empty queue, so only the pushed crossing is in it.
  EventQueue2D queue(std::vector<LineSegment2D>{});
  queue.Push(Crossing(1, 1, 3, 5));
  // The swapped pair (5, 3) at a place within the tolerance still finds the stored (3, 5).
  EXPECT_TRUE(queue.Contains(Crossing(1.0004, 1, 5, 3)));
  EXPECT_TRUE(queue.Contains(Crossing(1, 1, 3, 5)));
  // Misses: no partner, another type, x 1.002 beyond the tolerance, and a different partner 6.
  EXPECT_FALSE(queue.Contains(Crossing(1, 1, 3, std::nullopt)));
  EXPECT_FALSE(queue.Contains({EventType2D::LEFT, Point2D(1, 1), 3, {}}));
  EXPECT_FALSE(queue.Contains(Crossing(1.002, 1, 3, 5)));
  EXPECT_FALSE(queue.Contains(Crossing(1, 1, 3, 6)));
  // Contains sees only queued events, so the popped crossing is no longer found.
  queue.Pop();
  EXPECT_FALSE(queue.Contains(Crossing(1, 1, 3, 5)));
}

// The plain reference queue: a std::priority_queue under std::greater, with
// Contains as a linear scan of its storage.
struct ScanQueue : std::priority_queue<Event2D, std::vector<Event2D>, std::greater<Event2D>> {
  // A match is either all four fields equal, or two INTERSECTION events at one place whose pair is
  // stored swapped, which needs both partners present.
  bool contains(const Event2D& e) const {
    return std::any_of(c.begin(), c.end(), [&](const Event2D& q) {
      if (q.type == e.type && q.point == e.point && q.segment == e.segment && q.other == e.other) {
        return true;
      }
      return q.type == EventType2D::INTERSECTION && e.type == EventType2D::INTERSECTION &&
             q.point == e.point && q.other && e.other && q.segment == *e.other &&
             *q.other == e.segment;
    });
  }
};

// Many events at few places, so that ties and the non-transitive tolerance
// order are common: the queue must hand them out exactly as the standard heap
// does, and its Contains must answer as the scan does.
TEST(EventQueue, BehavesLikeTheStandardHeapWithAScan) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(0, 12), id(0, 5), kind(0, 3);
  for (int round = 0; round < 50; ++round) {
    EventQueue2D queue(std::vector<LineSegment2D>{});
    ScanQueue reference;
    const auto random_event = [&] {
      // Coordinates are multiples of 0.0004 up to 0.0048 and ids run 0 to 5, so equal places,
      // repeated events and swapped pairs turn up often; kinds 2 and 3 both make crossings.
      const Point2D p(coord(rng) * 0.0004, coord(rng) * 0.0004);
      const int k = kind(rng);
      if (k == 0) return Event2D{EventType2D::LEFT, p, std::size_t(id(rng)), {}};
      if (k == 1) return Event2D{EventType2D::RIGHT, p, std::size_t(id(rng)), {}};
      return Crossing(p.x(), p.y(), id(rng), id(rng));
    };
    for (int step = 0; step < 300; ++step) {
      const Event2D probe = random_event();
      // Contains is compared before each change, including while both queues are empty.
      ASSERT_EQ(queue.Contains(probe), reference.contains(probe)) << "round " << round;
      // Two steps in three push and the rest pop, so the queues tend to grow through a round.
      if (rng() % 3 != 0) {
        const Event2D e = random_event();
        queue.Push(e);
        reference.push(e);
      } else if (!reference.empty()) {
        // Under std::greater the reference is a min-heap; the queue must give out this very
        // element, ids included, not just one equal to it.
        const Event2D expected = reference.top();
        reference.pop();
        const std::optional<Event2D> got = queue.Pop();
        ASSERT_TRUE(got.has_value());
        ASSERT_EQ(got->type, expected.type);
        ASSERT_EQ(got->segment, expected.segment);
        ASSERT_EQ(got->other, expected.other);
        ASSERT_EQ(got->point.x(), expected.point.x());
        ASSERT_EQ(got->point.y(), expected.point.y());
      }
    }
  }
}

TEST(SweepLineComparator, HeightsExtendTheLineWithinTheToleranceAndClampBeyond) {
  const std::vector<LineSegment2D> list;
  const double x = 0.0;
  // GetYAtX takes the segment and x directly, so an empty list and x 0 serve for the comparator's
  // pointers here.
  const SweepLineComparator<std::vector<LineSegment2D>> comparator(&x, &list);
  struct Case {
    LineSegment2D segment;
    double x;
    double height;
  };
  // For (0,0)-(4,2) the slope is 0.5: x 1 gives 0.5, x -3 and 5 clamp to the end heights 0 and 2,
  // and x 4.0005 and -0.0005, within the tolerance of an end, extend the line to 2.00025 and
  // -0.00025. The vertical (2,1)-(2,5) gives its middle height 3 at x 2 or within the tolerance of
  // it, 5 to the right and 1 to the left.
  const Case cases[] = {
      {Seg(0, 0, 4, 2), 1, 0.5},
      {Seg(0, 0, 4, 2), -3, 0},
      {Seg(0, 0, 4, 2), 5, 2},
      {Seg(0, 0, 4, 2), 4.0005, 2.00025},
      {Seg(0, 0, 4, 2), -0.0005, -0.00025},
      {Seg(2, 1, 2, 5), 2, 3},
      {Seg(2, 1, 2, 5), 2.0008, 3},
      {Seg(2, 1, 2, 5), 7, 5},
      {Seg(2, 1, 2, 5), -1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(comparator.GetYAtX(c.segment, c.x), c.height)
        << c.segment.ToWkt() << " at " << c.x;
  }
}

TEST(SweepLineComparator, TiesGoByTheMiddleOfTheSharedRangeThenByIndex) {
  struct Case {
    LineSegment2D a;
    LineSegment2D b;
    double x;
    bool a_below_b;
    bool b_below_a;
  };
  const Case cases[] = {
      // Tie at x = 2; at the middle 3 of [2, 4] the heights are 3 and 1.5.
      {Seg(0, 0, 4, 4), Seg(2, 2, 6, 0), 2, false, true},
      // Crossing at x = 2, the middle of [0, 4]: tie again, the index decides.
      {Seg(0, 0, 4, 4), Seg(0, 4, 4, 0), 2, true, false},
      // The ranges meet in the single x = 2.
      {Seg(0, 0, 2, 0), Seg(2, 0, 4, 0), 2, true, false},
      // Past a crossing by eps (the swap's position) the heights tie: the
      // order is the one the segments leave the crossing in, although the
      // middle of [0, 10] is the crossing itself.
      {Seg(0, 0, 10, 1), Seg(0, 1, 10, 0), 5.001, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.ToWkt() + " / " + c.b.ToWkt());
    const std::vector<LineSegment2D> list{c.a, c.b};
    // The comparator reads x through the pointer, so each case's x applies; comparator(i, j) says
    // whether segment i lies below segment j.
    const SweepLineComparator<std::vector<LineSegment2D>> comparator(&c.x, &list);
    EXPECT_EQ(comparator(0, 1), c.a_below_b);
    EXPECT_EQ(comparator(1, 0), c.b_below_a);
  }
  // Index 1 is past the one-segment list, so the comparator throws rather than reading it.
  const std::vector<LineSegment2D> list{Seg(0, 0, 1, 1)};
  const double x = 0;
  const SweepLineComparator<std::vector<LineSegment2D>> comparator(&x, &list);
  EXPECT_EQ(error_of([&] { comparator(0, 1); }), "SegmentId is out of range of the segments list");
}

TEST(SweepLine, AddGetRemoveAndTheirErrors) {
  const std::vector<LineSegment2D> list{Seg(0, 0, 4, 0), Seg(0, 1, 4, 1), Seg(0, 2, 4, 2)};
  // The line starts at the smallest end x, here 0; SetX(1) puts it where the three horizontal
  // segments have heights 0, 1 and 2.
  SweepLine2D<std::vector<LineSegment2D>> line(list);
  EXPECT_EQ(line.GetX(), 0);
  line.SetX(1);

  // Add reports the added entry as current, an (index, segment) pair, with its neighbours in the
  // active order; the first entry has none.
  SweepLineNeighbors r = line.Add(1);
  ASSERT_TRUE(r.current);
  EXPECT_EQ(r.current->first, 1u);
  EXPECT_FALSE(r.above);
  EXPECT_FALSE(r.below);
  // Segment 0 lies below 1, so 1 becomes its above neighbour, and the pair's second is the list's
  // segment 1.
  r = line.Add(0);
  ASSERT_TRUE(r.above);
  EXPECT_EQ(r.above->first, 1u);
  EXPECT_TRUE(r.above->second == list[1]);
  r = line.Add(2);
  ASSERT_TRUE(r.below);
  EXPECT_EQ(r.below->first, 1u);
  // Active lists the ids from lowest to highest at the current x.
  EXPECT_EQ(line.Active(), (std::vector<std::size_t>{0, 1, 2}));

  // Remove gives no current, and reports the neighbours the removed segment had: 1 above, nothing
  // below.
  r = line.Remove(0);
  EXPECT_FALSE(r.current);
  ASSERT_TRUE(r.above);
  EXPECT_EQ(r.above->first, 1u);
  EXPECT_FALSE(r.below);
  EXPECT_EQ(line.Active(), (std::vector<std::size_t>{1, 2}));

  // Asking for an inactive id does not throw: it returns all three empty and logs one W line
  // naming the source file.
  std::string log = captured_stderr([&] { r = line.Get(0); });
  EXPECT_FALSE(r.current || r.above || r.below);
  EXPECT_EQ(log_lines(log, 'W'), 1);
  EXPECT_NE(log.find("calc_utils2d.cpp"), std::string::npos);
  EXPECT_NE(log.find("requested a segment ID missing from the SweepLine active list"),
            std::string::npos);

  // A second Remove of 0 also returns empty, logs one E line and leaves the active list alone.
  log = captured_stderr([&] { r = line.Remove(0); });
  EXPECT_FALSE(r.current || r.above || r.below);
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("calc_utils2d.cpp"), std::string::npos);
  EXPECT_NE(log.find("Attempted to remove a segment from the sweep line that is not active"),
            std::string::npos);
  EXPECT_EQ(line.Active(), (std::vector<std::size_t>{1, 2}));

  // Adding an active id again throws, and id 3, past the list, throws for Get, Add and Remove
  // alike without changing the active list.
  EXPECT_EQ(error_of([&] { line.Add(1); }),
            "Attempted to insert a segment into the sweep line that is already active");
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { line.Get(3); }, [&] { line.Add(3); }, [&] { line.Remove(3); }}) {
    EXPECT_EQ(error_of(call), "SegmentId is out of range of the segments list");
  }
  EXPECT_EQ(line.Active(), (std::vector<std::size_t>{1, 2}));
}

TEST(SweepLine, StartsAtTheSmallestEndPointX) {
  const std::vector<LineSegment2D> none;
  // With no segments the start stays at infinity.
  EXPECT_EQ(SweepLine2D<std::vector<LineSegment2D>>(none).GetX(),
            std::numeric_limits<double>::infinity());
  const std::vector<LineSegment2D> list{Seg(3, 0, 5, 1), Seg(4, 2, -1.5, 7)};
  // Every end counts, not only first ends: -1.5 is the last end of the second segment.
  EXPECT_EQ(SweepLine2D<std::vector<LineSegment2D>>(list).GetX(), -1.5);
}

// Many segments through few heights, so that ties, duplicates of the order
// and the scan for an id away from its lower bound all occur, over a long
// active list.
TEST(SweepLine, KeepsTheOrderOfAVectorWithTheSameSearches) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> height(0, 30);
  std::vector<LineSegment2D> list;
  // Each segment runs from x 0 to 10, starting at a multiple of 0.0006 and rising by a multiple of
  // 0.0004, so many have near-equal heights at x 4.
  for (int i = 0; i < 1500; ++i) {
    const double y = height(rng) * 0.0006;
    list.push_back(Seg(0, y, 10, y + height(rng) * 0.0004));
  }
  SweepLine2D<std::vector<LineSegment2D>> line(list);
  // The line and the comparator both use x 4, so the reference vector keeps the order the line
  // must keep.
  line.SetX(4);
  const double x = 4;
  const SweepLineComparator<std::vector<LineSegment2D>> comparator(&x, &list);
  std::vector<std::size_t> reference;
  std::vector<bool> active(list.size(), false);
  for (int step = 0; step < 4000; ++step) {
    const std::size_t id = rng() % list.size();
    if (!active[id]) {
      // lower_bound puts a new id before the first entry not below it, and the line must place it
      // there too.
      const auto it = std::lower_bound(reference.begin(), reference.end(), id, comparator);
      reference.insert(it, id);
      active[id] = true;
      line.Add(id);
    } else {
      // With ties the id may sit away from its lower bound, so a linear find is the fallback.
      auto it = std::lower_bound(reference.begin(), reference.end(), id, comparator);
      if (it == reference.end() || *it != id)
        it = std::find(reference.begin(), reference.end(), id);
      reference.erase(it);
      active[id] = false;
      line.Remove(id);
    }
    if (step % 100 == 0) {
      ASSERT_EQ(line.Active(), reference) << "step " << step;
    }
  }
  EXPECT_EQ(line.Active(), reference);
}

// Over a ring view every neighbour is made from the ring's points, and an id
// beyond the ring is refused before the view is asked for it.
TEST(SweepLine, RunsOverARingView) {
  const std::vector<Point2D> square{Point2D(0, 0), Point2D(4, 0), Point2D(4, 4), Point2D(0, 4)};
  const SegmentRange2D ring{&square, true};
  // The ring has four segments: 0 along y 0, 1 along x 4, 2 from (4,4) back to (0,4), and 3
  // closing down x 0.
  SweepLine2D<SegmentRange2D> line(ring);
  EXPECT_EQ(line.GetX(), 0);
  line.SetX(2);
  line.Add(2);
  // At x 2 segment 2 is at height 4 and segment 0 at 0, so adding 0 reports 2 above, built from
  // the ring's points.
  SweepLineNeighbors r = line.Add(0);
  ASSERT_TRUE(r.above);
  EXPECT_EQ(r.above->first, 2u);
  EXPECT_TRUE(r.above->second == Seg(4, 4, 0, 4));
  // Removing 2 reports the neighbour it had below, segment 0.
  r = line.Remove(2);
  ASSERT_TRUE(r.below);
  EXPECT_TRUE(r.below->second == Seg(0, 0, 4, 0));
  EXPECT_EQ(line.Active(), (std::vector<std::size_t>{0}));
  // Id 4 is one past the four segments and is refused with the list's range error.
  EXPECT_EQ(error_of([&] { line.Get(4); }), "SegmentId is out of range of the segments list");
}

// NaN makes every comparison of heights and places false or unordered: the
// structures must still neither crash nor lose or invent entries.
TEST(SweepLine, NaNCoordinatesNeitherCrashNorLoseEntries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<LineSegment2D> list{Seg(nan, 0, 1, 1), Seg(0, nan, 2, 2), Seg(0, 0, 3, 3),
                                        Seg(1, 0, nan, nan)};
  SweepLine2D<std::vector<LineSegment2D>> line(list);
  line.SetX(0.5);
  // Whatever the NaN comparisons give, each Add must report its own id as current and each Get
  // must find it.
  for (std::size_t id = 0; id < list.size(); ++id) {
    ASSERT_EQ(line.Add(id).current->first, id);
  }
  for (std::size_t id = 0; id < list.size(); ++id) {
    EXPECT_EQ(line.Get(id).current->first, id);
  }
  // Removing in reverse must empty the line, keeping nothing behind.
  for (std::size_t id = list.size(); id-- > 0;) line.Remove(id);
  EXPECT_TRUE(line.Active().empty());

  // The queue holds a LEFT and a RIGHT event per segment, 8 here; with the pushed crossing, drain
  // must give 9.
  EventQueue2D queue(list);
  queue.Push(Crossing(nan, 1, 0, 1));
  // A NaN place equals no place, not even its own.
  EXPECT_FALSE(queue.Contains(Crossing(nan, 1, 0, 1)));
  EXPECT_EQ(drain(queue).size(), 2 * list.size() + 1);
}

TEST(SegmentRange, CountsAndMakesItsSegments) {
  const std::vector<Point2D> none;
  const std::vector<Point2D> one{Point2D(1, 1)};
  const std::vector<Point2D> three{Point2D(0, 0), Point2D(1, 0), Point2D(1, 1)};
  // An open chain of n points has n - 1 segments, none for zero or one point; a ring has n, so one
  // point makes one segment from the point to itself.
  EXPECT_EQ((SegmentRange2D{&none, false}.size()), 0u);
  EXPECT_EQ((SegmentRange2D{&none, true}.size()), 0u);
  EXPECT_EQ((SegmentRange2D{&one, false}.size()), 0u);
  EXPECT_EQ((SegmentRange2D{&one, true}.size()), 1u);
  EXPECT_EQ((SegmentRange2D{&three, false}.size()), 2u);
  const SegmentRange2D ring{&three, true};
  EXPECT_EQ(ring.size(), 3u);
  // The ring's last segment closes from the last point (1, 1) back to the first (0, 0).
  EXPECT_TRUE(ring[2] == Seg(1, 1, 0, 0));
  EXPECT_EQ(ring[2].First().x(), 1);
  EXPECT_EQ(error_of([&] { ring[3]; }), "segment index out of range of the view");
  // Counting that one-point ring's segment works, but building it fails, since both ends are the
  // same point.
  EXPECT_EQ(error_of([&] {
              (SegmentRange2D{&one, true})[0];
            }),
            "point POINT (1 1) and POINT (1 1) are too close with 3 decimals precision");
}

TEST(SegmentRange, ARepeatedVertexFailsEveryAccessAndEveryStructure) {
  const std::vector<Point2D> points{Point2D(0, 0), Point2D(1, 0), Point2D(1, 0), Point2D(2, 1)};
  const SegmentRange2D range{&points, false};
  // size counts segments from the point count alone, so the repeated vertex still gives 3.
  EXPECT_EQ(range.size(), 3u);
  const std::string error =
      "point POINT (1 0) and POINT (1 0) are too close with 3 decimals precision";
  // Segment 1 joins the repeated point to itself; the queue and sweep line constructors fail with
  // the same error.
  EXPECT_EQ(error_of([&] { range[1]; }), error);
  EXPECT_EQ(error_of([&] { EventQueue2D queue(range); }), error);
  EXPECT_EQ(error_of([&] { SweepLine2D<SegmentRange2D> line(range); }), error);
}

}  // namespace
}  // namespace kelvra
