// The result type: a value or the reason it is missing, and what a move leaves behind.
#include "engine/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace engine {
namespace {

Result<int> Half(int n) {
  if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
  return n / 2;
}

Status Even(int n) {
  if (Result<int> half = Half(n); !half) return Fail(half.error());
  return Ok();
}

TEST(ResultTest, HoldsAValueOrTheReasonItIsMissing) {
  const Result<int> four = Half(8);
  ASSERT_TRUE(four);
  EXPECT_TRUE(four.ok());
  EXPECT_TRUE(four.has_value());
  EXPECT_EQ(*four, 4);
  EXPECT_EQ(four.value(), 4);
  EXPECT_EQ(four.value_or(-1), 4);
  EXPECT_EQ(four.error_or("none"), "none");

  const Result<int> odd = Half(7);
  EXPECT_FALSE(odd);
  EXPECT_FALSE(odd.ok());
  EXPECT_EQ(odd.error(), "7 is odd");
  EXPECT_EQ(odd.value_or(-1), -1);

  EXPECT_TRUE(Even(2));
  EXPECT_EQ(Even(2).error_or("none"), "none");
  EXPECT_FALSE(Even(3));
  EXPECT_EQ(Even(3).error(), "3 is odd");

  // A text value is not mistaken for a reason, nor a reason for a value.
  const Result<std::string> text = std::string("fine");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 4u);
  const Result<std::string> failed = Fail("broken");
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error(), "broken");
}

// A move takes the value or the reason; the result moved from keeps its state (as
// std::expected's does), its contents left to their own moves.
TEST(ResultTest, AMoveCarriesTheContentsAndKeepsTheState) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
  Result<std::unique_ptr<int>> taken = std::move(made);
  ASSERT_TRUE(taken);
  EXPECT_EQ(**taken, 5);
  EXPECT_TRUE(made.has_value());
  EXPECT_EQ(*made, nullptr);  // a unique_ptr moved from is empty

  std::unique_ptr<int> out = std::move(*taken);
  EXPECT_EQ(*out, 5);
  EXPECT_EQ(*taken, nullptr);

  Status failed = Fail("cannot write");
  Status moved = std::move(failed);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "cannot write");
  EXPECT_FALSE(failed.has_value());
  EXPECT_EQ(std::move(moved).error(), "cannot write");

  Result<std::string> reason = Fail("no such file");
  const std::string kept = std::move(reason).error();
  EXPECT_EQ(kept, "no such file");
  EXPECT_FALSE(reason.has_value());
}

}  // namespace
}  // namespace engine
