// A runner record with a live heap on the test's thread, and message boxes
// captured instead of printed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/script/values/heap.h"
#include "platform/message_box.h"
#include "tarvix/runner.h"

namespace tvx::test {

class RunnerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(runner_.script_path, "/tmp/TEST.EXP");
    TvxSetCurrentRunner(&runner_);
    ASSERT_NE(ChHeapInit(&runner_), nullptr);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + "\n" + r.text);
      return plat::DefaultAnswer(r.style);
    });
  }
  void TearDown() override {
    ChHeapDestroy(&runner_);
    plat::SetMessageBoxHandler(nullptr);
    TvxSetCurrentRunner(nullptr);
  }

  RunnerRec runner_{};
  std::vector<std::string> boxes_;
};

}  // namespace tvx::test
