#pragma once

namespace vo::platform::win32 {

// Makes the process per-monitor DPI aware, so that hook coordinates, the virtual-desktop metrics
// and SendInput all speak physical pixels. Harmless when the process already chose (Qt 6 does).
void use_physical_pixels();

}  // namespace vo::platform::win32
