// What the constructors and tweaks refuse, with the script's message, and
// that a refused tweak leaves its signal as it was.
#include "tests/signals/signal_fixture.h"

namespace tvx::test {
namespace {

// SignalErrors adds nothing to SignalFixture; it gives these tests their own suite name while
// sharing the fixture's simulated board, PSTAT object and SIGNAL class.
class SignalErrors : public SignalFixture {};

// PV values in constructor order, with a few replaced.
std::vector<Evalue> Pulse(float vinit, float vstep, int cycles, float res, float on, float sample, float integ) {
  // Returns 15 values; New adds the tag and potentiostat in front, which makes the 17 arguments
  // the pulse constructor's message asks for. Only the seven parameters vary between cases; every
  // other position keeps the fixed value shown.
  return {Real(vinit), Real(vstep), Real(0.05f), Index(0), Index(0), Index(0), Index(1), Index(cycles),
          Real(res),   Real(on),    Real(sample), Real(integ), Index(0), Real(0), Index(0)};
}

// Each case must be refused with exactly the script's message. The counts in the "N arguments
// required" messages include the tag and potentiostat. For example, three ramp values plus those
// two give 5, one short of 6.
TEST_F(SignalErrors, ConstructorsRefuse) {
  struct Case {
    const char* ctor;
    // Only the values after the tag and potentiostat; New supplies the class, "T" and pstat_.
    std::vector<Evalue> values;
    const char* message;
  } cases[] = {
      {"ExpVrampNew", {Real(0), Real(1), Real(0.1f)}, "6 arguments required"},
      {"ExpVrampNew", {Real(0.5f), Real(0.5f), Real(0.1f), Real(0.1f)},
       "Scan range insignificant, use constant signal."},
      {"ExpVrampNew", {Real(0), Real(1), Real(0), Real(0.1f)}, "Scan rate.- invalid value"},
      {"ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0)}, "Sample time.- invalid value"},
      {"ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(-0.1f)}, "Sample time.- invalid value"},
      {"ExpVrampNew", {Index(0), Real(1), Real(0.1f), Real(0.1f)}, "Initial value.- invalid type"},
      {"ExpVrampNew", {Real(0), Real(20), Real(0.1f), Real(0.1f)}, "Voltage (20) out of range"},
      {"ExpIrampNew", {Real(0), Real(-10), Real(0.1f), Real(0.1f)}, "Current out of range (10 A)."},
      {"ExpVconstNew", {Real(1), Real(1), Real(0)}, "Sample Rate- invalid value"},
      {"ExpVconstNew", {Real(1), Real(1)}, "5 arguments required"},
      {"ExpVstepNew", {Real(-7.5f), Real(1), Real(7.5f), Real(1), Real(0.1f)}, "Voltage Step out of range"},
      {"ExpVstepNew", {Real(0), Real(1), Real(1), Real(1), Real(0)}, "Sample Rate- invalid value"},
      {"ExpVdstepNew", {Real(-7.5f), Real(1), Real(0), Real(1), Real(7.5f), Real(1), Real(0.1f)},
       "Voltage Dstep out of range"},
      {"ExpVmstepNew", {Real(0), Real(1), Real(0.1f), Real(1), Index(-1), Real(0.1f)},
       "Number of Steps- invalid value"},
      {"ExpVmstepNew", {Real(0), Real(1), Real(1e-6f), Real(1), Index(3), Real(0.1f)},
       "Step size insignificant, use constant signal."},
      {"ExpVmstepNew", {Real(0), Real(1), Real(0.1f), Real(1), Real(3), Real(0.1f)}, "Number of Steps- invalid type"},
      {"ExpVupdnNew", {Real(0), Real(0.5f), Real(1), Real(0.1f), Real(0.1f), Real(0.1f)},
       "Scan directions must be opposite in sign."},
      {"ExpVupdnNew", {Real(0.2f), Real(0.2f), Real(0.2f), Real(0.1f), Real(0.1f), Real(0.1f)},
       "No valid scans defined."},
      {"ExpVupdnNew", {Real(0), Real(0.5f), Real(0), Real(0), Real(0.1f), Real(0.1f)}, "Step size is too small."},
      {"ExpVupdnNew", {Real(-7.5f), Real(7.5f), Real(0), Real(0.1f), Real(0.1f), Real(0.1f)},
       "Voltage Span out of scan range"},
      {"ExpVupdnNew", {Real(0), Real(0.5f), Real(0), Real(0.1f), Real(0.1f), Real(-0.1f)}, "SampleTime- invalid value"},
      {"ExpVrupdnNew",
       {Real(0), Real(0.2f), Real(-0.2f), Real(0), Real(0.1f), Real(0.1f), Real(0.1f), Real(0), Real(0), Real(0),
        Real(0), Index(1)},
       "SampleTime- invalid value"},
      {"ExpVrupdnNew", {Real(0)}, "14 arguments required"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0, 0.003f, 0.006f, 0.001f), "Invalid Timer Resolution (0). It must be > 0"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.003f, 0.006f, -0.5f),
       "Invalid Integration Period (-0.5). It must be > 0"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.003f, 0.006f, 0.25f),
       "The Integration Period is greater than the Sample Time (0.25 > 0.006). Try turning off Noise Rejection or use "
       "a longer Sample Period"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.5f, 0.25f, 0.001f),
       "Pulse On Time is greater than the Sample Time (0.5 > 0.25). Try changing to Pulse On Time or Sample Time"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.25f, 0.75f, 0.5f),
       "Pulse On time (0.25) is too short. Try turning off Noise Rejection or increasing Pulse On time"},
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.5f, 0.75f, 0.5f),
       "Invalid Sample Period (0.75). Try using a larger value"},
      // Every phase rounds to no tick: the train could never step.
      {"ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0, 0.25e-3f, 0), "Invalid Sample Period (0.00025). Try using a larger value"},
      {"ExpEpvNew", Pulse(0, 0.5f, 30, 0.001f, 0.003f, 0.006f, 0.001f), "Voltage (14.55) out of range"},
      {"ExpEpvNew", {Real(0)}, "17 arguments required"},
      {"ExpVcalNew", {Real(0), Real(0), Index(0), Real(1)}, "7 arguments required"},
      {"ExpVcalNew", {Real(0), Real(0), Real(0), Real(1), Real(0.1f)}, "ScanRange- invalid type"},
  };
  // Every case runs in the same test. New records a signal only on success, so a refused
  // constructor adds nothing to signals_ for TearDown to release.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ctor) + ": " + c.message);
    // Message() reads interp_->message right after this call, so each check sees the text set by
    // its own constructor.
    NativeResult r = New(c.ctor, c.values);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(Message(), c.message);
  }
}

// Builds the argument list by hand, because New always passes the tag "T" and the fixture's
// potentiostat. The test checks the tag first, then the potentiostat, then a valid call, and
// finally a nil tag.
TEST_F(SignalErrors, TheTwoLeadingArguments) {
  std::vector<Evalue> values = {Real(0), Real(1), Real(0.1f), Real(0.1f)};
  // An Index in the tag slot; the tag must be refused before the potentiostat is looked at.
  std::vector<Evalue> args = {signal_class_, Index(1), pstat_};
  args.insert(args.end(), values.begin(), values.end());
  EXPECT_TRUE(CallV(driver_.Fn<NativeFn>("ExpVrampNew"), args).error);
  EXPECT_EQ(Message(), "Tag- invalid type");
  args[1] = Str("T");
  args[2] = Str("Pstat1");
  EXPECT_TRUE(CallV(driver_.Fn<NativeFn>("ExpVrampNew"), args).error);
  EXPECT_EQ(Message(), "Pstat- invalid type");
  // An object whose class lacks the table capability is no potentiostat.
  args[2] = New("ExpVconstNew", {Real(0), Real(1), Real(0.1f)}).value;
  EXPECT_TRUE(CallV(driver_.Fn<NativeFn>("ExpVrampNew"), args).error);
  EXPECT_EQ(Message(), "Pstat- invalid type");
  args[2] = pstat_;
  NativeResult made = CallV(driver_.Fn<NativeFn>("ExpVrampNew"), args);
  ASSERT_FALSE(made.error) << Message();
  EXPECT_STREQ(EvalueObject(&made.value)->tag, "T");
  // A default-constructed Evalue as the tag; the check below shows the ramp constructor then falls
  // back to the tag "RAMP".
  args[1] = Evalue{};
  made = CallV(driver_.Fn<NativeFn>("ExpVrampNew"), args);
  ASSERT_FALSE(made.error) << Message();
  EXPECT_STREQ(EvalueObject(&made.value)->tag, "RAMP");
}

// The cases run in order on the same three signals, so each expected point count follows the last
// accepted tweak. A refused tweak repeats the count that was there before it.
TEST_F(SignalErrors, TweaksRebuildOrLeaveTheSignal) {
  NativeResult ramp = New("ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)});
  NativeResult dstep =
      New("ExpVdstepNew", {Real(0), Real(0.1f), Real(0.5f), Real(0.2f), Real(-0.5f), Real(0.1f), Real(0.1f)});
  NativeResult rupdn = New("ExpVrupdnNew", {Real(0), Real(0.2f), Real(-0.2f), Real(0.1f), Real(0.1f), Real(0.2f),
                                            Real(0.1f), Real(0), Real(0), Real(0), Real(0.1f), Index(2)});
  // signals_ is empty after SetUp, so the three signals made here sit at indexes 0, 1 and 2 in the
  // order they were built.
  ASSERT_TRUE(Rec(ramp) && Rec(dstep) && Rec(rupdn));
  Evalue r = signals_[0], d = signals_[1], u = signals_[2];
  struct Case {
    const char* tweak;
    Evalue* signal;
    std::vector<Evalue> values;
    const char* message;  // empty: accepted
    uint32_t npoints;     // of the signal afterwards
  } cases[] = {
      {"ExpSignalRampTweak", &r, {Real(0), Real(0.5f), Real(0.1f), Real(0.1f)}, "", 51},
      {"ExpSignalRampTweak", &r, {Real(0), Real(0.5f), Real(0), Real(0.1f)}, "Scan Rate- invalid value", 51},
      {"ExpSignalRampTweak", &r, {Real(0), Real(0.5f), Real(0.1f), Real(0)}, "Step Time- invalid value", 51},
      {"ExpSignalRampTweak", &r, {Real(0), Real(0.5f), Real(0.1f)}, "5 arguments required", 51},
      {"ExpSignalRampTweak", &d, {Real(0), Real(0.5f), Real(0.1f), Real(0.1f)}, "Signal- invalid type", 4},
      {"ExpSignalConstTweak", &r, {Real(0), Real(0.5f), Real(0.1f)}, "Signal- invalid type", 51},
      // Its message counts one more than it takes; both counts work.
      {"ExpSignalDstepTweak", &d, {Real(0), Real(0.1f), Real(0.5f), Real(0.4f), Real(-0.5f), Real(0.1f), Real(0.1f)},
       "", 6},
      {"ExpSignalDstepTweak", &d,
       {Real(0), Real(0.1f), Real(0.5f), Real(0.1f), Real(-0.5f), Real(0.1f), Real(0.1f), Real(0)}, "", 3},
      {"ExpSignalDstepTweak", &d, {Real(0), Real(0.1f), Real(0.5f), Real(0.1f), Real(-0.5f), Real(0.1f)},
       "9 arguments required", 3},
      // The fourth level, third rate, holds and cycles stay.
      {"ExpSignalRUpdnTweak", &u, {Real(0), Real(0.1f), Real(-0.1f), Real(0.1f), Real(0.2f), Real(0.1f)}, "", 61},
      {"ExpSignalRUpdnTweak", &u, {Real(0), Real(0.1f), Real(-0.1f), Real(0.1f), Real(0.2f), Real(0)},
       "Sample Rate- invalid value", 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tweak) + " " + c.message);
    NativeResult t = Tweak(c.tweak, *c.signal, c.values);
    EXPECT_EQ(t.error, *c.message != 0);
    if (t.error) {
      EXPECT_EQ(Message(), c.message);
    }
    // The stored count is read straight from the record. RunSignal then resets the signal and runs
    // it, so the count and the points actually produced must agree after every case.
    auto* s = static_cast<TvxSignal*>(ObjectData(c.signal));
    EXPECT_EQ(s->npoints, c.npoints);
    EXPECT_EQ(RunSignal(s).size(), c.npoints);
  }
  // The level is stored relative to the bias, so the bias is added back before comparing with the
  // 0.1 given to the constructor.
  auto* s = static_cast<TvxSignal*>(ObjectData(&u));
  EXPECT_NEAR(s->u.sweep.level[3] + s->bias, 0.1, 1e-6);
  EXPECT_EQ(s->u.sweep.cycles, 2);
}

// The pulse tweak takes three values. A refused call must leave the timer period as constructed;
// an accepted one must rebuild the period and the tick counts.
TEST_F(SignalErrors, PulseTweakChecksTheTimerResolution) {
  NativeResult pv = New("ExpEpvNew", Pulse(0, 0.01f, 3, 0.001f, 0.003f, 0.006f, 0.001f));
  ASSERT_FALSE(pv.error) << Message();
  // The pulse signal is the last one recorded; Rec(pv) reads the same object's record, so it shows
  // what each tweak left behind.
  Evalue s = signals_.back();
  NativeResult t = Tweak("ExpSignalPVTweak", s, {Real(0), Real(0.01f), Real(0)});
  EXPECT_TRUE(t.error);
  EXPECT_EQ(Message(), "Invalid Timer Resolution (0). It must be > 0");
  // A resolution of 0 is refused, and the period is still the constructor's 0.001 s.
  EXPECT_NEAR(Rec(pv)->period, 0.001, 1e-9);
  t = Tweak("ExpSignalPVTweak", s, {Real(0.1f), Real(0.02f), Real(0.002f)});
  ASSERT_FALSE(t.error) << Message();
  // The accepted tweak's 0.002 s resolution becomes the new period, and the first phase is rebuilt
  // to a single tick.
  EXPECT_NEAR(Rec(pv)->period, 0.002, 1e-9);
  EXPECT_EQ(Rec(pv)->u.pulse.ticks[0], 1);
}

}  // namespace
}  // namespace tvx::test
