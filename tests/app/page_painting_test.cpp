/*
 * Checks how software drivers are told from graphics cards by their renderer name, and that the
 * choice of CPU painting lands in an environment variable. The fixture puts that variable back
 * after a test, because the environment belongs to the whole process.
 */
#include "app/page_painting.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace tolvane::app {
namespace {

TEST(PagePainting, OnlyDriversThatDrawOnTheCpuCountAsSoftware) {
  for (std::string_view software :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "LLVMPIPE", "softpipe", "Gallium 0.4 on SWR", "Software Rasterizer"})
    EXPECT_TRUE(renders_in_software(software)) << software;
  // "GeForce SWRX" holds SWR inside a longer word, so a plain substring search would fail here. An
  // empty name counts as hardware.
  for (std::string_view hardware :
       {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 580 (radeonsi, polaris10)",
        "NVIDIA GeForce GT 710/PCIe/SSE2", "SVGA3D; build: RELEASE", "virgl (SWRAST-less)", "GeForce SWRX", ""})
    EXPECT_FALSE(renders_in_software(hardware)) << hardware;
}

// The window tests run on a display without a graphics card, where Mesa draws in software.
class PagePaintingOnTheTestDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // Copied into a string, since the pointer from g_getenv() may not outlast a later g_setenv().
    if (const char* value = g_getenv(kCpuPaintingVariable)) saved_ = value;
  }
  void TearDown() override {
    if (saved_)
      g_setenv(kCpuPaintingVariable, saved_->c_str(), TRUE);
    else
      g_unsetenv(kCpuPaintingVariable);
  }

  std::optional<std::string> saved_;
};

TEST_F(PagePaintingOnTheTestDisplay, ASoftwareDriverGetsCpuPaintingUnlessSomebodyChoseAlready) {
  const std::optional<std::string> renderer = display_gl_renderer();
  ASSERT_TRUE(renderer.has_value());
  ASSERT_TRUE(renders_in_software(*renderer)) << *renderer;

  // A value inherited from the caller's environment would count as a choice already made.
  g_unsetenv(kCpuPaintingVariable);
  paint_pages_on_cpu_without_graphics_card();
  EXPECT_STREQ(g_getenv(kCpuPaintingVariable), "1");

  // Being set is what counts, not the value: "0" has to survive on a software driver too.
  g_setenv(kCpuPaintingVariable, "0", TRUE);
  paint_pages_on_cpu_without_graphics_card();
  EXPECT_STREQ(g_getenv(kCpuPaintingVariable), "0");
}

}  // namespace
}  // namespace tolvane::app
