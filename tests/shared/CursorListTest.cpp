// The cursor list: where each operation leaves the cursor, walks, ownership, first changes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/LinkedListSort.h"

namespace {

using IntList = CursorList<int>;

// Walks the list through its const begin and end, the same read-only walk checked below for
// leaving the cursor alone.
std::vector<int> Contents(const IntList& list) { return {list.begin(), list.end()}; }

// A list 10, 20, ..., n*10 built by Insert from an empty list.
void Fill(IntList& list, int n) {
    // Insert returns the new element, placed after the current one, and the cursor moves onto it.
    // Each value is appended, so Fill leaves the cursor on the last element; for n = 3 that is
    // index 2, value 30.
    for (int i = 1; i <= n; ++i) list.Insert() = i * 10;
}

// -1 stands for no current element, matching the -1 in Step; every filled value is a positive
// multiple of 10, so the two cannot collide.
int CurrentValue(const IntList& list) { return list.Current() ? *list.Current() : -1; }

enum class Op { Reset, Next, Previous, First, Last, Select, Delete, Clear, InsertValue };

// One operation on the list, followed by the cursor state it must leave.
struct Step {
    Op op;
    int arg;             // Select index, or the value given to the inserted element
    int expectedResult;  // for operations with a 1/0 result; ignored otherwise
    int expectedIndex;   // Index() afterwards, -1: no current element
    int expectedValue;   // current element afterwards, -1: none
};

// A list filled with initialCount elements, a run of steps, and the contents the list must hold at
// the end.
struct Script {
    const char* name;
    int initialCount;
    std::vector<Step> steps;
    std::vector<int> finalContents;
};

// Returns the operation's 1 or 0 result; operations without one give 0, which the test ignores.
int Apply(IntList& list, const Step& step) {
    switch (step.op) {
    case Op::Reset: list.Reset(); return 0;
    case Op::Next: return list.Next();
    case Op::Previous: return list.Previous();
    case Op::First: return list.First();
    case Op::Last: return list.Last();
    case Op::Select: return list.Select(step.arg);
    case Op::Delete: list.Delete(); return 0;
    case Op::Clear: list.Clear(); return 0;
    case Op::InsertValue: list.Insert() = step.arg; return 0;
    }
    return 0;
}

class CursorListScript : public testing::TestWithParam<Script> {};

TEST_P(CursorListScript, LeavesCursorWhereDocumented) {
    const Script& script = GetParam();
    IntList list;
    Fill(list, script.initialCount);
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        int result = Apply(list, step);
        // Placed before the checks, so each failure names the step it came from.
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.op == Op::Next || step.op == Op::Previous || step.op == Op::First ||
            step.op == Op::Last || step.op == Op::Select) {
            EXPECT_EQ(result, step.expectedResult);
        }
        EXPECT_EQ(list.Index(), step.expectedIndex);
        EXPECT_EQ(CurrentValue(list), step.expectedValue);
    }
    EXPECT_EQ(Contents(list), script.finalContents);
    // Count must agree with the number of elements the walk found.
    EXPECT_EQ(list.Count(), static_cast<int>(script.finalContents.size()));
}

// Scripts are named by their name field, so each name must be unique and usable as a test name.
// Among the cases: Next or Previous at an end returns 0 and leaves the cursor where it was; Select
// out of range leaves no current element; Delete moves to the preceding element, or to none after
// deleting the first.
INSTANTIATE_TEST_SUITE_P(
    Primitives, CursorListScript,
    testing::Values(
        Script{"WalkForwardStopsOnLast", 3,
               {{Op::Reset, 0, 0, -1, -1},
                {Op::Next, 0, 1, 0, 10},
                {Op::Next, 0, 1, 1, 20},
                {Op::Next, 0, 1, 2, 30},
                {Op::Next, 0, 0, 2, 30}},
               {10, 20, 30}},
        Script{"PreviousStopsOnFirst", 3,
               {{Op::Select, 1, 1, 1, 20},
                {Op::Previous, 0, 1, 0, 10},
                {Op::Previous, 0, 0, 0, 10}},
               {10, 20, 30}},
        Script{"PreviousWithoutCurrent", 2,
               {{Op::Reset, 0, 0, -1, -1}, {Op::Previous, 0, 0, -1, -1}},
               {10, 20}},
        Script{"FirstLastOnEmpty", 0,
               {{Op::First, 0, 0, -1, -1},
                {Op::Last, 0, 0, -1, -1},
                {Op::Next, 0, 0, -1, -1}},
               {}},
        Script{"FirstAndLast", 4,
               {{Op::First, 0, 1, 0, 10}, {Op::Last, 0, 1, 3, 40}},
               {10, 20, 30, 40}},
        Script{"SelectOutsideRangeLeavesNoCurrent", 3,
               {{Op::Select, 2, 1, 2, 30},
                {Op::Select, 3, 0, -1, -1},
                {Op::Select, 0, 1, 0, 10},
                {Op::Select, -1, 0, -1, -1}},
               {10, 20, 30}},
        Script{"InsertGoesAfterCurrent", 3,
               {{Op::Select, 0, 1, 0, 10},
                {Op::InsertValue, 15, 0, 1, 15},
                {Op::Last, 0, 1, 3, 30},
                {Op::InsertValue, 35, 0, 4, 35}},
               {10, 15, 20, 30, 35}},
        Script{"InsertWithoutCurrentGoesToHead", 2,
               {{Op::Reset, 0, 0, -1, -1}, {Op::InsertValue, 5, 0, 0, 5}},
               {5, 10, 20}},
        Script{"DeleteMovesToPreceding", 3,
               {{Op::Select, 2, 1, 2, 30},
                {Op::Delete, 0, 0, 1, 20},
                {Op::Delete, 0, 0, 0, 10}},
               {10}},
        Script{"DeleteFirstThenInsertGoesToHead", 3,
               {{Op::First, 0, 1, 0, 10},
                {Op::Delete, 0, 0, -1, -1},
                {Op::InsertValue, 99, 0, 0, 99},
                {Op::Next, 0, 1, 1, 20}},
               {99, 20, 30}},
        Script{"DeleteWithoutCurrentDoesNothing", 2,
               {{Op::Reset, 0, 0, -1, -1}, {Op::Delete, 0, 0, -1, -1}},
               {10, 20}},
        Script{"ClearEmptiesAndResets", 3,
               {{Op::Select, 1, 1, 1, 20},
                {Op::Clear, 0, 0, -1, -1},
                {Op::Next, 0, 0, -1, -1}},
               {}}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// -1 starts from no current element, so 10 starting points times 9 targets gives 90 selects; from
// 2 to 8, for example, must land on 90.
TEST(CursorList, SelectReachesEveryIndexFromAnyCursor) {
    // Select walks from the head, the tail or the cursor; every route must land right.
    IntList list;
    Fill(list, 9);
    for (int from = -1; from < 9; ++from) {
        for (int to = 0; to < 9; ++to) {
            if (from < 0) list.Reset(); else list.Select(from);
            ASSERT_EQ(list.Select(to), 1);
            EXPECT_EQ(list.Index(), to) << "from " << from;
            EXPECT_EQ(*list.Current(), (to + 1) * 10) << "from " << from;
        }
    }
}

// 10 + 20 + 30 + 40 + 50 = 150; the range-for walk must leave the cursor on index 2.
TEST(CursorList, ReadOnlyWalkLeavesCursorAlone) {
    IntList list;
    Fill(list, 5);
    list.Select(2);
    int sum = 0;
    for (int v : list) sum += v;
    EXPECT_EQ(sum, 150);
    EXPECT_EQ(list.Index(), 2);
    EXPECT_EQ(*list.Current(), 30);
}

// 200000 copies plus the original make a use count of 200001; deleting one record drops it by one,
// and destroying the list leaves only the original.
TEST(CursorList, RecordsAreOwnedAndDestroyed) {
    // A long list is destroyed without recursion and frees every record.
    auto alive = std::make_shared<int>(0);
    {
        CursorList<std::shared_ptr<int>> list;
        for (int i = 0; i < 200000; ++i) list.Insert() = alive;
        EXPECT_EQ(alive.use_count(), 200001);
        list.Select(100);
        list.Delete();
        EXPECT_EQ(alive.use_count(), 200000);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

}  // namespace

namespace {

// Which index each change leaves as the first that may have changed.
TEST(CursorList, FirstChangedIndexFollowsWritesInsertsAndDeletes) {
    struct Case {
        const char* name;
        std::function<void(IntList&)> change;
        int expected;
    };
    // INT_MAX means nothing has changed since MarkUnchanged. Deleting index 4 and then index 2
    // leaves 2, the lower of the two. Calling Current on a non-const list counts as a write at its
    // index even when nothing is assigned, so "lowest of several" gives 1, below the insert at 5.
    // Reading through a const list does not count.
    const std::vector<Case> cases = {
        {"nothing", [](IntList&) {}, INT_MAX},
        {"moving the cursor", [](IntList& l) { l.Select(3); l.Next(); l.First(); l.Reset(); },
         INT_MAX},
        {"reading through a const list",
         [](IntList& l) { l.Select(2); (void)std::as_const(l).Current(); }, INT_MAX},
        {"writable element", [](IntList& l) { l.Select(3); *l.Current() = 7; }, 3},
        {"insert at the end", [](IntList& l) { l.Last(); l.Insert() = 60; }, 5},
        {"insert at the head", [](IntList& l) { l.Reset(); l.Insert() = 1; }, 0},
        {"delete", [](IntList& l) { l.Select(4); l.Delete(); l.Select(2); l.Delete(); }, 2},
        {"clear", [](IntList& l) { l.Clear(); }, 0},
        {"lowest of several", [](IntList& l) { l.Last(); l.Insert(); l.Select(1); l.Current(); },
         1},
    };
    for (const Case& c : cases) {
        IntList list;
        Fill(list, 5);
        EXPECT_EQ(list.FirstChangedIndex(), 0) << c.name;  // a new list is all change
        // Sets the baseline, so only the change made next is measured.
        list.MarkUnchanged();
        c.change(list);
        EXPECT_EQ(list.FirstChangedIndex(), c.expected) << c.name;
    }
}

}  // namespace
