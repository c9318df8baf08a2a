#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen_probe.h"
#include "platform/x11/monitor_cover.h"
#include "platform/x11/x11_connection.h"

namespace vo::platform::x11 {

// Reads the root window of the default screen on a connection of its own: pixels with
// XGetImage, windows from the root's stacking order, monitors from Xinerama (which RandR
// also answers) or, without it, the whole root.
class X11ScreenProbe : public ScreenProbe {
public:
    // Throws PlatformError when there is no X server.
    X11ScreenProbe();
    explicit X11ScreenProbe(const std::string& display_name);

    std::optional<ScreenPatch> grab(int x, int y, int width, int height) override;
    std::optional<std::pair<int, int>> pointer() override;
    std::optional<WindowPlace> window_at(int x, int y) override;
    std::vector<WindowPlace> windows() override;

private:
    // A child of the root that shows on the screen: a client, or a window manager's frame.
    struct TopLevel {
        unsigned long frame = 0;
        int x = 0, y = 0, width = 0, height = 0;  // its outer rectangle, border included
    };

    MonitorCover monitors();
    // The root's children that show, the topmost first.
    std::vector<TopLevel> top_levels();
    // The window below `frame` a window manager marked with WM_STATE, or `frame` itself.
    unsigned long client_of(unsigned long frame);
    bool is_desktop(unsigned long client);
    std::optional<WindowPlace> place_of(unsigned long client);
    std::string title_of(unsigned long client);
    std::string class_of(unsigned long client);

    X11Connection connection_;
    unsigned long root_ = 0;
    unsigned long wm_state_ = 0;
    unsigned long net_wm_name_ = 0;
    unsigned long utf8_string_ = 0;
    unsigned long window_type_ = 0;
    unsigned long type_desktop_ = 0;
};

}  // namespace vo::platform::x11
