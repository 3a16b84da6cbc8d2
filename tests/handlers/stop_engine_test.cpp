// The stop engine on its own: sequences of one quantity against one
// condition pair, and the point at which the run is told to stop.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "pstat/handlers/stop_engine.h"

namespace tvx::pstat {
namespace {

// One call to a StopEngine setter: which picks the setter, k is the condition index, and value is
// a double that Apply casts to int32_t for a delay. enable defaults to true, so only a call that
// clears a condition has to name false.
struct Setting {
  enum Which { kThreshold, kStopAt, kDelay } which;
  int k;
  double value;
  bool enable = true;
};

// settings are applied in order before Arm, and values are fed one per Evaluate. codes must be as
// long as values, because the whole vectors are compared and a difference in length also fails.
struct Case {
  const char* name;
  std::vector<Setting> settings;
  std::vector<float> values;  // one quantity, tested by every condition
  std::vector<int> codes;     // the stop code of each point
};

// ASSERT_TRUE in a void helper returns only from Apply. A refused setting is recorded as a
// failure, but the case still goes on to Arm and Evaluate.
void Apply(StopEngine& e, const Setting& s) {
  switch (s.which) {
    case Setting::kThreshold: ASSERT_TRUE(e.SetThreshold(s.k, s.value, s.enable)); break;
    case Setting::kStopAt: ASSERT_TRUE(e.SetStopAt(s.k, s.value, s.enable)); break;
    case Setting::kDelay: ASSERT_TRUE(e.SetDelay(s.k, int32_t(s.value))); break;
  }
}

// The expected codes are the condition index plus one: a stop by IMin gives 1, by IMax 2, by VMin
// 3. 0 means go on.
constexpr int kIMin = 0, kIMax = 1, kVMin = 2, kAMax = 5;
using S = Setting;

// Trace of "a point at the limit restarts the count", with stop-at 2 and delay 2 on the values
// 3,3,2,3,3,3: the two 3s count 1 and 2. The 2 is not beyond the limit, so the count drops to 0.
// The next three 3s count again, and the third of them (the sixth point) returns 2.
TEST(StopEngine, StopsWhereTheConditionsSay) {
  const Case cases[] = {
      {"nothing armed", {}, {1, 5, 9}, {0, 0, 0}},
      {"thresholds alone never stop", {{S::kThreshold, kIMax, 2}, {S::kThreshold, kIMin, 0}}, {1, 5, -3, 9},
       {0, 0, 0, 0}},
      {"stop-at IMax, delay 0: the first point beyond", {{S::kStopAt, kIMax, 2}}, {1, 2, 3, 4}, {0, 0, 2, 0}},
      {"at the limit is not beyond", {{S::kStopAt, kIMax, 2}}, {2, 2, 2}, {0, 0, 0}},
      {"delay 2: the third consecutive point",
       {{S::kStopAt, kIMax, 2}, {S::kDelay, kIMax, 2}},
       {3, 3, 3, 3},
       {0, 0, 2, 0}},
      {"delay 2: a point at the limit restarts the count",
       {{S::kStopAt, kIMax, 2}, {S::kDelay, kIMax, 2}},
       {3, 3, 2, 3, 3, 3},
       {0, 0, 0, 0, 0, 2}},
      {"a negative delay acts as 0", {{S::kStopAt, kIMax, 2}, {S::kDelay, kIMax, -5}}, {3}, {2}},
      {"stop-at IMin fires below its value", {{S::kStopAt, kIMin, -1}}, {0, -1, -2}, {0, 0, 1}},
      {"a fired condition is disarmed for the run", {{S::kStopAt, kIMax, 2}}, {3, 3, 3}, {2, 0, 0}},
      {"the first condition in order wins; the next counts on",
       {{S::kStopAt, kIMin, 5}, {S::kStopAt, kVMin, 5}},
       {1, 1},
       {1, 3}},
      {"thresholds hold the checks off until a point leaves them",
       {{S::kThreshold, kIMax, 10}, {S::kStopAt, kIMax, 2}},
       {5, 5, 11, 5},
       {0, 0, 2, 0}},
      {"the point that leaves them is checked, later ones too",
       {{S::kThreshold, kIMax, 10}, {S::kStopAt, kIMax, 2}, {S::kDelay, kIMax, 1}},
       {5, 11, 9, 1},
       {0, 0, 2, 0}},
      {"enable 0 clears a stop-at", {{S::kStopAt, kAMax, 2}, {S::kStopAt, kAMax, 2, false}}, {3, 4}, {0, 0}},
      {"a NaN leaves the thresholds", {{S::kThreshold, kIMin, 0}, {S::kStopAt, kIMin, 100}},
       {1, std::numeric_limits<float>::quiet_NaN(), 1}, {0, 0, 1}},
  };
  // Every case gets a new engine, so no count or disarmed condition carries over from an earlier
  // case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine's first argument bounds threshold indices and its second bounds stop-at and delay
    // indices. With 6 and 6, every index used here (0 to 5) is accepted.
    StopEngine e(6, 6);
    for (const Setting& s : c.settings) Apply(e, s);
    e.Arm();
    std::vector<int> got;
    for (float v : c.values) {
      // The same value goes into all six slots of both arrays, so each condition sees the one
      // quantity whichever array it reads.
      const float q[6] = {v, v, v, v, v, v};
      got.push_back(e.Evaluate(q, q));
    }
    EXPECT_EQ(got, c.codes);
  }
}

// The armed set is the settings at Run: the counts start again and what
// fired in one run is armed again in the next.
TEST(StopEngine, EveryArmStartsAfresh) {
  StopEngine e(6, 6);
  e.SetStopAt(kIMax, 2, true);
  e.SetDelay(kIMax, 2);
  // Stop-at 2 with delay 2 needs three consecutive points above the limit.
  e.Arm();
  const float above[6] = {3, 3, 3, 3, 3, 3};
  EXPECT_EQ(e.Evaluate(above, above), 0);
  EXPECT_EQ(e.Evaluate(above, above), 0);
  // Arming after two points above drops their count, so two more points are still not enough.
  e.Arm();
  EXPECT_EQ(e.Evaluate(above, above), 0) << "the count restarted";
  EXPECT_EQ(e.Evaluate(above, above), 0);
  EXPECT_EQ(e.Evaluate(above, above), 2);
  // The stop fired on the last point; arming again makes the condition live once more.
  e.Arm();
  EXPECT_EQ(e.Evaluate(above, above), 0);
  EXPECT_EQ(e.Evaluate(above, above), 0);
  EXPECT_EQ(e.Evaluate(above, above), 2) << "armed again";
  EXPECT_TRUE(e.stop_at(kIMax).enabled) << "firing leaves the setting";
}

TEST(StopEngine, RefusesConditionsTheKindLacks) {
  // A kind with 4 thresholds and 2 stop-ats: threshold indices 0..3 and stop-at or delay indices
  // 0..1 are accepted, and anything outside, negatives included, is refused.
  StopEngine e(4, 2);
  EXPECT_TRUE(e.SetThreshold(3, 1, true));
  EXPECT_FALSE(e.SetThreshold(4, 1, true));
  EXPECT_FALSE(e.SetThreshold(-1, 1, true));
  EXPECT_TRUE(e.SetStopAt(1, 1, true));
  EXPECT_FALSE(e.SetStopAt(2, 1, true));
  EXPECT_FALSE(e.SetDelay(2, 1));
  // Setting with enable false both disarms the threshold and resets its stored value to 0.
  EXPECT_TRUE(e.SetThreshold(0, 7, true));
  EXPECT_TRUE(e.SetThreshold(0, 7, false));
  EXPECT_FALSE(e.threshold(0).enabled);
  EXPECT_EQ(e.threshold(0).value, 0.0f) << "enable 0 clears the value";
}

}  // namespace
}  // namespace tvx::pstat
