#include "platform/x11/recorded_position.h"

#include <cstdlib>
#include <utility>

namespace vo::platform::x11 {
namespace {

bool contains(const RecordedPosition::Head& head, RecordedPosition::Point p) {
    return p.x >= head.x && p.x < head.x + head.width && p.y >= head.y &&
           p.y < head.y + head.height;
}

// What the server adds for `head`: that head's origin counted from head 0, on top of positions
// already counted from head 0.
RecordedPosition::Point shift(const RecordedPosition::Head& head,
                              const RecordedPosition::Head& first) {
    return {head.x - 2 * first.x, head.y - 2 * first.y};
}

int distance(RecordedPosition::Point a, RecordedPosition::Point b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y);
}

}  // namespace

RecordedPosition::RecordedPosition(std::vector<Head> heads, PointerQuery pointer)
    : heads_(std::move(heads)), pointer_(std::move(pointer)) {}

bool RecordedPosition::needed() const {
    if (heads_.size() < 2) return false;
    for (const Head& head : heads_)
        if (shift(head, heads_.front()) != Point{}) return true;
    return false;
}

std::optional<RecordedPosition::Head> RecordedPosition::head_at(Point p) const {
    for (const Head& head : heads_)
        if (contains(head, p)) return head;
    return std::nullopt;
}

std::optional<RecordedPosition::Point> RecordedPosition::unshifted(Point p) const {
    if (heads_.empty()) return std::nullopt;
    for (const Head& head : heads_) {
        const Point s = shift(head, heads_.front());
        if (s == Point{}) continue;
        const Point candidate{p.x - s.x, p.y - s.y};
        if (contains(head, candidate)) return candidate;
    }
    return std::nullopt;
}

RecordedPosition::Point RecordedPosition::root(Point reported) {
    if (server_ == Server::Exact || !needed()) return reported;
    const std::optional<Point> corrected = unshifted(reported);
    const std::optional<Head> head = head_at(reported);
    if (!corrected) {
        // On a head the server would have shifted, yet not shifted: this server reports exactly.
        if (head && shift(*head, heads_.front()) != Point{}) server_ = Server::Exact;
        return reported;
    }
    if (!head) {
        server_ = Server::Shifts;
        return *corrected;
    }
    if (server_ == Server::Shifts) return *corrected;
    // Both readings lie on a head: ask where the pointer is. It may have moved on since, so
    // only an exact match settles the question; otherwise the nearer reading counts.
    const std::optional<Point> now = pointer_ ? pointer_() : std::nullopt;
    if (!now) return *corrected;
    if (*now == reported) server_ = Server::Exact;
    if (*now == *corrected) server_ = Server::Shifts;
    return distance(*now, reported) < distance(*now, *corrected) ? reported : *corrected;
}

}  // namespace vo::platform::x11
