#include "platform/x11/monitor_cover.h"

#include <algorithm>
#include <utility>

namespace vo::platform::x11 {
namespace {

struct Span {
    long long begin = 0, end = 0;
};

// Whether the spans together cover [begin, end).
bool spans_cover(std::vector<Span> spans, long long begin, long long end) {
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.begin < b.begin; });
    long long reached = begin;
    for (const Span& s : spans) {
        if (s.begin > reached) break;
        reached = std::max(reached, s.end);
        if (reached >= end) return true;
    }
    return reached >= end;
}

}  // namespace

MonitorCover::MonitorCover(std::vector<Rect> monitors) : monitors_(std::move(monitors)) {}

bool MonitorCover::covers(Rect r) const {
    if (r.width <= 0 || r.height <= 0) return false;
    const long long left = r.x, top = r.y, right = left + r.width, bottom = top + r.height;
    // Bands between the monitors' top and bottom edges: within one, the same monitors cross
    // every row, so checking its first row checks it all.
    std::vector<long long> edges{top};
    for (const Rect& m : monitors_) {
        const long long m_top = m.y, m_bottom = m_top + m.height;
        if (m_top > top && m_top < bottom) edges.push_back(m_top);
        if (m_bottom > top && m_bottom < bottom) edges.push_back(m_bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (long long row : edges) {
        std::vector<Span> spans;
        for (const Rect& m : monitors_) {
            if (m.width <= 0 || row < m.y || row >= static_cast<long long>(m.y) + m.height)
                continue;
            spans.push_back({m.x, static_cast<long long>(m.x) + m.width});
        }
        if (!spans_cover(std::move(spans), left, right)) return false;
    }
    return true;
}

}  // namespace vo::platform::x11
