#include "app/app_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane::app {
namespace {

// WebDriver may drive the window only when a test asked for it with the exact
// switch; a shop's start, with or without other arguments, never turns it on.
TEST(ApplicationContext, AllowsAutomationOnlyForTheExactSwitch) {
  const std::pair<std::vector<const char*>, Automation> cases[] = {
      {{}, Automation::off},
      {{"--automation"}, Automation::on},
      {{"/home/shop/backup.tolvane-backup", "--automation"}, Automation::on},
      {{"--automation=0"}, Automation::off},
      {{"--automation-off"}, Automation::off},
      {{"--Automation"}, Automation::off},
      {{"automation"}, Automation::off},
      {{"/home/shop/backup.tolvane-backup"}, Automation::off},
  };
  for (const auto& [arguments, automation] : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const auto context = create_application_context(arguments);
    ASSERT_TRUE(context) << context.error();
    EXPECT_EQ(context->automation, automation);
  }
}

}  // namespace
}  // namespace tolvane::app
