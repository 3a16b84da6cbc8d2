/*
 * Tests the message-box helpers by installing a handler that records each request instead of
 * showing a box and always answers IDRETRY, so both the request and the helper's return value can
 * be checked. SetUp installs the handler before each test and TearDown removes it, so no request
 * from one test reaches another.
 */
#include "tarvix/message_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/message_box.h"

namespace {

using tvx::plat::MessageBoxRequest;

class ErrorBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    tvx::plat::SetMessageBoxHandler([this](const MessageBoxRequest& r) {
      boxes_.push_back(r);
      return tvx::plat::IDRETRY;
    });
  }
  void TearDown() override { tvx::plat::SetMessageBoxHandler(nullptr); }
  std::vector<MessageBoxRequest> boxes_;
};

TEST_F(ErrorBoxes, VMessageBoxFormatsWithTheSystemsFormatter) {
  // The style 0x10005 is passed in, and only 0x5 reaches the box, while the owner 5 passes through
  // unchanged.
  EXPECT_EQ(VMessageBox(5, "Cap", 0x10005, "%d %s %.3E", 7, "units", 12345.0), tvx::plat::IDRETRY);
  ASSERT_EQ(boxes_.size(), 1u);
  // The expected text has a three-digit exponent, 1.235E+004, so the test fixes which formatter
  // the helper uses for %E.
  EXPECT_EQ(boxes_[0].text, "7 units 1.235E+004");
  EXPECT_EQ(boxes_[0].caption, "Cap");
  EXPECT_EQ(boxes_[0].style, 0x5u);  // the low 16 bits
  EXPECT_EQ(boxes_[0].owner, 5u);
}

TEST_F(ErrorBoxes, VMessageBoxCutsLongTexts) {
  std::string long_text(3000, 'y');
  VMessageBox(0, nullptr, 0, "%s", long_text.c_str());
  ASSERT_EQ(boxes_.size(), 1u);
  // The 3000 characters of the argument come back cut to 1024.
  EXPECT_EQ(boxes_[0].text.size(), 1024u);
}

TEST_F(ErrorBoxes, LastError) {
  tvx::plat::SetLastError(2);
  // LastErrorMessage reads the code set by SetLastError, so code 2 gets its system text and
  // 123456, which has no text, gets "Error not found.".
  LastErrorMessage(0);
  tvx::plat::SetLastError(123456);
  LastErrorMessage(0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Last Error");
  EXPECT_EQ(boxes_[0].text, "The system cannot find the file specified.");
  EXPECT_EQ(boxes_[0].style & tvx::plat::MB_ICONMASK, unsigned(tvx::plat::MB_ICONERROR));
  EXPECT_EQ(boxes_[1].text, "Error not found.");
}

TEST_F(ErrorBoxes, CommonDialogError) {
  SetCommDlgExtendedError(2);
  // Code 2 has its own text, and 0x7777, which is not a known code, gives "Unknown error.".
  CommDlgExtendedErrorMessage(0);
  SetCommDlgExtendedError(0x7777);
  CommDlgExtendedErrorMessage(0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].caption, "Common Dialog Error");
  EXPECT_EQ(boxes_[0].text, "Failure initializing CD. Possibly\n\r do to insufficient memory.");
  EXPECT_EQ(boxes_[1].text, "Unknown error.");
  // Resets the extended error so that a later test does not see 0x7777.
  SetCommDlgExtendedError(0);
}

}  // namespace
