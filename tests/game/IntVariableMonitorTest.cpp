/*
 * Covers an integer variable that announces its writes and a monitor that copies each announced
 * value into a label. The variable tests collect what listeners receive; the monitor tests write
 * to the variable and read the label back. Enabling the monitor subscribes it and disabling
 * unsubscribes it, so the label changes only on writes made in between. The listener count is
 * checked as well as the text, since a leftover or doubled subscription would not show in the
 * label.
 */
#include "game/kit/IntVariableMonitor.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/World.h>

#include "game/kit/SaveableRuntimeIntVariable.h"

namespace Tillwork {
namespace {

using DataAssets::SaveableRuntimeIntVariable;

TEST(SaveableRuntimeIntVariableTest, EveryWriteRaisesValueChangedEvenWithTheSameValue) {
  SaveableRuntimeIntVariable v;
  v._initialValue = 7;
  std::vector<int> seen;
  v.ValueChanged.Add([&](int x) { seen.push_back(x); });
  EXPECT_EQ(v.RuntimeValue(), 0) << "0 until the first restore, whatever the default";
  EXPECT_EQ(v.GetDefaultValue(), 7);

  v.SetRuntimeValue(3);
  v.SetRuntimeValue(3);
  // A restore announces its value like an ordinary write, which accounts for the third 3 in the
  // list.
  v.RestoreState(3);
  EXPECT_EQ(seen, (std::vector<int>{3, 3, 3}));
  v.RestoreState(INT_MIN);
  EXPECT_EQ(v.CaptureState(), INT_MIN);
  EXPECT_EQ(v.RuntimeValue(), INT_MIN);
  EXPECT_EQ(seen.back(), INT_MIN);
}

TEST(SaveableRuntimeIntVariableTest, LoadedIsRaisedOnlyOnRequest) {
  SaveableRuntimeIntVariable v;
  v.OnLoaded();  // no listener: nothing to do
  int loaded = 0;
  v.Loaded.Add([&] { ++loaded; });
  v.RestoreState(1);
  EXPECT_EQ(loaded, 0) << "a restore does not raise Loaded";
  v.OnLoaded();
  EXPECT_EQ(loaded, 1);
}

class IntVariableMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    money_ = &world_.Assets().Add<SaveableRuntimeIntVariable>("Money");
    object_ = world_.CreateObject("MoneyCounter");
    // Keeps the object inactive while the monitor is added and given its references, so that it
    // subscribes only when a test activates it, with both fields already set.
    object_->SetActive(false);
    label_ = object_->AddComponent<engine::Label>();
    label_->text = "designer";
    monitor_ = object_->AddComponent<IntVariableMonitor>();
    monitor_->_monitorVariable = money_;
    monitor_->_monitorText = label_;
  }

  engine::World world_;
  SaveableRuntimeIntVariable* money_ = nullptr;
  engine::Object* object_ = nullptr;
  engine::Label* label_ = nullptr;
  IntVariableMonitor* monitor_ = nullptr;
};

TEST_F(IntVariableMonitorTest, ShowsEveryChangeInPlainDecimal) {
  object_->SetActive(true);
  EXPECT_EQ(label_->Text(), "designer") << "enabling writes nothing";
  // INT_MIN has no positive counterpart in an int, so a conversion that negated the value first
  // would overflow on it.
  const std::vector<std::pair<int, const char*>> cases = {{0, "0"},
                                                          {1234567, "1234567"},
                                                          {-5, "-5"},
                                                          {INT_MAX, "2147483647"},
                                                          {INT_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    money_->SetRuntimeValue(value);
    EXPECT_EQ(label_->Text(), text);
  }
}

TEST_F(IntVariableMonitorTest, StopsFollowingWhileDisabledAndResumesWhenEnabled) {
  object_->SetActive(true);
  money_->SetRuntimeValue(1);
  monitor_->SetEnabled(false);
  money_->SetRuntimeValue(2);
  EXPECT_EQ(label_->Text(), "1");
  EXPECT_FALSE(money_->ValueChanged.HasListeners());

  monitor_->SetEnabled(true);
  // The 2 written while disabled is not caught up on; the label waits for the next write.
  EXPECT_EQ(label_->Text(), "1") << "the text shows the last change it saw";
  money_->SetRuntimeValue(3);
  EXPECT_EQ(label_->Text(), "3");
  EXPECT_EQ(money_->ValueChanged.ListenerCount(), 1u) << "one subscription per enable";

  world_.Destroy(object_);
  world_.Step(1.f / 60);
  EXPECT_FALSE(money_->ValueChanged.HasListeners()) << "a removed monitor leaves no listener";
  money_->SetRuntimeValue(4);  // must not reach the removed label
}

TEST_F(IntVariableMonitorTest, AMissingLabelOrVariableIsHarmless) {
  // Cleared before activation, so the monitor follows the variable with no label to write to.
  monitor_->_monitorText = nullptr;
  object_->SetActive(true);
  money_->SetRuntimeValue(9);
  EXPECT_EQ(label_->Text(), "designer");

  engine::Object* other = world_.CreateObject("Empty");
  other->SetActive(false);
  // Neither reference is set here, so going active and inactive runs both the subscribing and the
  // unsubscribing path without a variable; the test passes by getting through them.
  other->AddComponent<IntVariableMonitor>();
  other->SetActive(true);
  other->SetActive(false);
}

}  // namespace
}  // namespace Tillwork
