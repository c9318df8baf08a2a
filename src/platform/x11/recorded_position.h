#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace vo::platform::x11 {

// Turns the pointer positions of recorded events back into root window positions on a
// Xinerama server. The X.Org server adds the offset of the head under the pointer to positions
// that already are root positions (a click at x 2500 on a head at 1920 arrives as 4420), while
// RandR's emulation of Xinerama reports the same heads and leaves positions alone. So each
// position is checked against the heads: one that only makes sense shifted is corrected, and
// where both readings fall on a head the pointer's position decides, once for the server.
class RecordedPosition {
public:
    struct Point {
        int x = 0, y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Head {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where the pointer is now, or nothing when that cannot be asked.
    using PointerQuery = std::function<std::optional<Point>()>;

    // `heads` in the server's order: the first is head 0.
    RecordedPosition(std::vector<Head> heads, PointerQuery pointer);

    // Whether positions on these heads need checking at all.
    bool needed() const;
    // The root position of an event the server reported at `reported`.
    Point root(Point reported);

private:
    enum class Server { Unknown, Shifts, Exact };

    // The head `p` lies on, or nothing.
    std::optional<Head> head_at(Point p) const;
    // `p` with the offset the server added taken off, when that lands on the head it was for.
    std::optional<Point> unshifted(Point p) const;

    std::vector<Head> heads_;
    PointerQuery pointer_;
    Server server_ = Server::Unknown;
};

}  // namespace vo::platform::x11
