/*
 * Checks that a grip curve turns slip into force at hand-picked points: it rises to an extremum,
 * falls to an asymptote value that holds beyond it, and is scaled by stiffness.
 */
#include "engine/physics/friction_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct CurveCase {
  const char* name;
  FrictionCurve curve;
  float slip, expected;
};

class FrictionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FrictionCurveTest, Evaluates) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(c.curve.evaluate(c.slip), c.expected, 1e-4f);
  EXPECT_NEAR(c.curve.evaluate(-c.slip), c.expected, 1e-4f);  // either sign of slip
}

// The grip presets of the game's cars, and the drift setting whose extremum lies past its asymptote.
const FrictionCurve kGrip{0.1f, 0.8f, 0.8f, 0.5f, 5};
const FrictionCurve kDriftSide{1.5f, 1.0f, 0.5f, 0.75f, 1.0f};

// Half of kGrip's extremum slip already yields 75% of the peak, 0.8 * 0.75 * 5 = 3.0, and 0.45,
// midway between 0.1 and 0.8, yields the mean, 0.65 * 5 = 3.25. When the extremum lies past the
// asymptote, its own slip already reads the asymptote's 0.75.
INSTANTIATE_TEST_SUITE_P(
    Points, FrictionCurveTest,
    ::testing::Values(CurveCase{"NoSlip", kGrip, 0, 0}, CurveCase{"AtExtremum", kGrip, 0.1f, 0.8f * 5},
                      CurveCase{"RisingHalfway", kGrip, 0.05f, 0.8f * 0.75f * 5},
                      CurveCase{"BetweenIsBetween", kGrip, 0.45f, (0.8f + 0.5f) / 2 * 5},
                      CurveCase{"AtAsymptote", kGrip, 0.8f, 0.5f * 5}, CurveCase{"BeyondAsymptote", kGrip, 5, 0.5f * 5},
                      CurveCase{"ExtremumPastAsymptoteRises", kDriftSide, 0.75f, 0.75f},
                      CurveCase{"ExtremumPastAsymptoteAtPeak", kDriftSide, 1.5f, 0.75f},
                      CurveCase{"ExtremumPastAsymptoteBeyond", kDriftSide, 3, 0.75f},
                      CurveCase{"ZeroExtremumSlip", FrictionCurve{0, 1, 0.5f, 0.5f, 1}, 0.25f, 0.75f},
                      CurveCase{"NegativeStiffnessIsNoGrip", FrictionCurve{0.2f, 1, 0.5f, 0.5f, -1}, 0.2f, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(FrictionCurve, NaNSlipGivesNoGripAndPeakIsTheLargerValue) {
  EXPECT_EQ(kGrip.evaluate(std::nanf("")), 0.0f);
  EXPECT_FLOAT_EQ(kGrip.peak(), 4.0f);
  // Here the asymptote value is the larger one: 0.9 * 2 = 1.8.
  EXPECT_FLOAT_EQ((FrictionCurve{0.2f, 0.5f, 0.8f, 0.9f, 2}).peak(), 1.8f);
}

}  // namespace
}  // namespace engine
