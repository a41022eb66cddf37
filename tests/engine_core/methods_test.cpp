/*
 * Checks calling a component's methods by name: methods() supplies a table from names to member
 * functions, and invoke() looks the name up, converts the Value arguments and returns whether the
 * call was made.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
struct Target : Component {
  int n = 0;
  std::string s;
  int lastSender = -1;
  void Plain() { ++n; }
  void WithInt(int v) { n = v; }
  void WithText(std::string v) { s = std::move(v); }
  void WithSender(std::string v, CallInfo info) { s = v; lastSender = info.sender; }
  const MethodTable* methods() const override {
    // Built once on the first call and shared by every Target, so the returned pointer stays
    // valid.
    static const MethodTable t = MethodTable::of<Target>({{"Plain", &Target::Plain},
                                                          {"WithInt", &Target::WithInt},
                                                          {"WithText", &Target::WithText},
                                                          {"WithSender", &Target::WithSender}});
    return &t;
  }
};
}  // namespace

TEST(Methods, InvokeByNameConvertsAndRefusesWrongArguments) {
  Engine engine;
  auto& t = engine.world().create("t").add<Target>();
  EXPECT_TRUE(t.invoke("Plain"));
  EXPECT_EQ(t.n, 1);
  EXPECT_TRUE(t.invoke("WithInt", {Value(3.0f)}));  // numbers convert between kinds
  EXPECT_EQ(t.n, 3);
  // Wrong kind, too few, too many and an unknown name are refused before the method runs, so n is
  // still 3 afterwards.
  EXPECT_FALSE(t.invoke("WithInt", {Value("x")}));
  EXPECT_FALSE(t.invoke("WithInt", {}));
  EXPECT_FALSE(t.invoke("WithInt", {Value(1), Value(2)}));
  EXPECT_FALSE(t.invoke("Missing"));
  EXPECT_EQ(t.n, 3);
  // CallInfo travels beside the argument list, so one Value is enough for this two-parameter
  // method.
  EXPECT_TRUE(t.invoke("WithSender", {Value("hi")}, CallInfo{4, 0}));
  EXPECT_EQ(t.lastSender, 4);
  EXPECT_EQ(t.s, "hi");
  EXPECT_EQ(t.typeName(), "Target");
}
