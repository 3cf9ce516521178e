#pragma once
// How WebKit paints the page, chosen once before the page's process starts.
// WebKit paints on the GPU by default. On a PC whose GL driver draws on the
// CPU itself (Mesa's llvmpipe, found where there is no graphics card or no
// driver for it, and in remote sessions), that GPU painting is emulated
// through the driver and every frame costs several times what WebKit's own
// CPU painting does: keys typed in the booking panel then wait 100 ms and
// more to show. There, the page is painted on the CPU.
//
//   paint_pages_on_cpu_without_graphics_card();  // before the first web view loads

#include <optional>
#include <string>
#include <string_view>

namespace tolvane::app {

// WebKit's own switch; a value the person or their session set is kept.
inline constexpr char kCpuPaintingVariable[] = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

// Whether a GL renderer name is one of the drivers that draw on the CPU.
[[nodiscard]] bool renders_in_software(std::string_view gl_renderer);

// The name the default display's GL driver gives itself, or nullopt when no
// GL context can be made there.
[[nodiscard]] std::optional<std::string> display_gl_renderer();

// Chooses CPU painting when the display's GL driver draws in software and
// nobody chose otherwise; notes the choice in the log. Call before the
// first web view loads: WebKit reads the switch once per process.
void paint_pages_on_cpu_without_graphics_card();

}  // namespace tolvane::app
