// The order of the own full screen's changes, without a display: what reaches the window, and
// when, as F11 is pressed and the server answers.
#include "linux/full_screen_steps.h"

#include <gtest/gtest.h>

namespace gtk_shell {
namespace {

using Change = FullScreenSteps::Change;

TEST(FullScreenSteps, EachChangeWaitsForTheServerToConfirmTheLast) {
  FullScreenSteps steps;
  steps.Want(true);
  ASSERT_EQ(steps.Next(), Change::Enter);
  steps.Await();
  steps.Want(false);  // F11 again before the server has answered
  EXPECT_EQ(steps.Next(), Change::None);
  EXPECT_FALSE(steps.Confirm(false)) << "a size that is not the monitor's confirms no full screen";
  EXPECT_EQ(steps.Next(), Change::None);
  EXPECT_TRUE(steps.Confirm(true));
  EXPECT_EQ(steps.Next(), Change::Leave);
  steps.Await();
  EXPECT_FALSE(steps.Confirm(true)) << "the monitor's size confirms no window";
  EXPECT_TRUE(steps.Confirm(false));
  EXPECT_EQ(steps.Next(), Change::None);
  EXPECT_FALSE(steps.Shown());
}

TEST(FullScreenSteps, WhatWasAskedForAndTakenBackMeanwhileIsNeverShown) {
  FullScreenSteps steps;
  steps.Want(true);
  ASSERT_EQ(steps.Next(), Change::Enter);
  steps.Await();
  steps.Want(false);
  steps.Want(true);
  ASSERT_TRUE(steps.Confirm(true));
  EXPECT_EQ(steps.Next(), Change::None);
  EXPECT_TRUE(steps.Shown());
}

TEST(FullScreenSteps, WithoutAnAnswerTheNextChangeGoesAheadWhenTheWaitEnds) {
  FullScreenSteps steps;
  steps.Want(true);
  ASSERT_EQ(steps.Next(), Change::Enter);
  steps.Await();
  steps.Want(false);
  EXPECT_EQ(steps.Next(), Change::None);
  steps.StopAwaiting();
  EXPECT_FALSE(steps.Awaiting());
  EXPECT_EQ(steps.Next(), Change::Leave);
}

TEST(FullScreenSteps, AWindowNotShownYetChangesWithoutWaiting) {
  FullScreenSteps steps;
  steps.Want(true);
  ASSERT_EQ(steps.Next(), Change::Enter);  // quorvel --fullscreen, before the window is mapped
  steps.Want(false);
  EXPECT_EQ(steps.Next(), Change::Leave);
  EXPECT_FALSE(steps.Confirm(false)) << "nothing was awaited";
}

TEST(FullScreenSteps, AFullScreenThatCannotBeEnteredIsOffAsIfNeverAsked) {
  FullScreenSteps steps;
  steps.Want(true);
  ASSERT_EQ(steps.Next(), Change::Enter);
  steps.EnterRefused();
  EXPECT_FALSE(steps.Wanted());
  EXPECT_FALSE(steps.Shown());
  EXPECT_EQ(steps.Next(), Change::None);
}

}  // namespace
}  // namespace gtk_shell
