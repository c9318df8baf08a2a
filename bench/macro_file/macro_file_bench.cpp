// Load and save of a large macro against python3's json module on the same file.
// Usage: vo_macro_file_bench [events]            (default 1,000,000)
//        vo_macro_file_bench --write FILE [events] (writes the benchmark's macro, says how long the
//                                                 save took, and stops)
//        vo_macro_file_bench --load FILE [runs]    (loads FILE runs times, default 5; for a build
//                                                 that cannot run python3 itself, see wine.sh)
//        vo_macro_file_bench --pictures [events] [presses]
//                                                (the same macro with that many presses, default
//                                                 10,000, carrying a picture and a window, against
//                                                 it without them: both readers and the writer.
//                                                 Goal: within 1.5 times)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "model/press_scene.h"
#include "sample_patch.h"
#include "storage/atomic_file.h"
#include "storage/macro_file.h"
#include "storage/macro_reader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Bytes the allocator has handed out and not got back.
long long heap_in_use() {
#ifdef __GLIBC__
    return static_cast<long long>(mallinfo2().uordblks + mallinfo2().hblkhd);
#else
    return 0;
#endif
}

long long rss_bytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

vo::EventList generate(std::size_t n) {
    static const char* const keys[] = {"a",         "e",         "s", "ç",     "Key.space",
                                       "Key.enter", "Key.shift", "7", "Key.f8"};
    static const char* const buttons[] = {"left", "right", "middle"};
    std::mt19937_64 rng(42);
    vo::EventList events;
    events.reserve(n);
    double t = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        t += 0.0001 * static_cast<double>(1 + rng() % 150);
        const double time = std::round(t * 10000.0) / 10000.0;
        const int x = static_cast<int>(rng() % 1920), y = static_cast<int>(rng() % 1080);
        const auto kind = rng() % 100;
        if (kind < 60) {
            events.push_back(vo::MacroEvent::move(time, x, y));
        } else if (kind < 70) {
            events.push_back(vo::MacroEvent::click(time, x, y, buttons[rng() % 3], rng() % 2 == 0));
        } else if (kind < 75) {
            events.push_back(vo::MacroEvent::scroll(time, x, y, 0, rng() % 2 ? 1 : -1));
        } else {
            events.push_back(
                vo::MacroEvent::key(rng() % 2 ? vo::EventType::KeyPress : vo::EventType::KeyRelease,
                                    time, keys[rng() % 9]));
        }
    }
    return events;
}

// Pictures as a recording keeps them: a button under the pointer with its label (one of several),
// a gradient face and colour-fringed anti-aliasing as sub-pixel rendering leaves it, a small
// icon. About 2.5 KB of base64 each.
std::vector<vo::ScreenPatch> ui_pictures() {
    static const char* const labels[] = {"Salvar", "Abrir", "OK",    "Editar",
                                         "Sair",   "Novo",  "Ajuda", "Fechar"};
    std::vector<vo::ScreenPatch> out;
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) {
        vo::ScreenPatch p = vo::test::sample_patch(labels[i % 8], 215 + i % 16);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * 48 + x) * 3];
                if (px[0] == vo::test::kEdge) {  // colour fringes
                    px[0] = static_cast<std::uint8_t>(vo::test::kEdge + rng() % 90);
                    px[2] = static_cast<std::uint8_t>(vo::test::kEdge - rng() % 90);
                } else if (px[0] > 200) {  // the face's gradient
                    for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(px[k] - y / 6);
                }
                if (x >= 24 && x < 44 && y < 8)  // an icon in the title bar
                    for (int k = 0; k < 3; ++k) px[k] = static_cast<std::uint8_t>(rng());
            }
        out.push_back(std::move(p));
    }
    return out;
}

// Every (pressed clicks / presses)-th press given a picture and its window.
vo::EventList with_pictures(vo::EventList events, std::size_t presses, double* base64_bytes) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].type() == vo::EventType::MouseClick && events[i].pressed()) at.push_back(i);
    const std::vector<vo::ScreenPatch> pictures = ui_pictures();
    const vo::WindowPlace window{"Relatório mensal — Planilha", "soffice.bin", 120, 80, 1280, 800};
    const std::size_t step =
        std::max<std::size_t>(1, at.size() / std::max<std::size_t>(1, presses));
    std::size_t done = 0, bytes = 0;
    for (std::size_t k = 0; k < at.size() && done < presses; k += step, ++done) {
        vo::MacroEvent& e = events[at[k]];
        e = vo::with_scene(e, &pictures[done % pictures.size()], &window);
        bytes += e.get_string("screen")->size();
    }
    if (base64_bytes) *base64_bytes = done ? static_cast<double>(bytes) / done : 0.0;
    if (done < presses) std::fprintf(stderr, "only %zu presses to picture\n", done);
    return events;
}

std::size_t event_count(const char* arg) {
    return arg ? std::strtoull(arg, nullptr, 10) : 1000000;
}

// Loads the file `runs` times; each time in seconds, in order, and the events of the last.
std::vector<double> time_loads(const fs::path& file, int runs, std::size_t* events = nullptr) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const vo::EventList loaded = vo::read_macro_file(file);
        times.push_back(seconds_since(start));
        if (events) *events = loaded.size();
    }
    return times;
}

// Loads the file `runs` times; prints each time and the minimum and median.
int load_only(const fs::path& file, int runs) {
    (void)vo::read_file_bytes(file);  // the page cache
    std::size_t events = 0;
    std::vector<double> times = time_loads(file, runs, &events);
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("load %zu: %.3f s\n", i + 1, times[i]);
    std::sort(times.begin(), times.end());
    std::printf("load of %zu events: min %.3f s  median %.3f s\n", events, times.front(),
                times[times.size() / 2]);
    return 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::uintmax_t size = 0;
    double simdjson = 0, sax = 0, save = 0, text = 0;
};

// Each figure the median of five.
Figures measure(const vo::EventList& events, const fs::path& file) {
    Figures f;
    std::vector<double> saves, texts, sax;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        vo::write_macro_file(file, events);
        saves.push_back(seconds_since(start));
        start = Clock::now();
        const std::string text = vo::macro_document_text(events);
        texts.push_back(seconds_since(start));
    }
    f.size = fs::file_size(file);
    (void)vo::read_file_bytes(file);
    f.simdjson = median(time_loads(file, 5));
    const std::string text = vo::read_file_bytes(file);
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        const vo::EventList back =
            vo::parse_macro_text(text, text.size(), vo::MacroReaderKind::Sax);
        sax.push_back(seconds_since(start));
    }
    f.sax = median(sax);
    f.save = median(saves);
    f.text = median(texts);
    return f;
}

int pictures(std::size_t n, std::size_t presses) {
    const fs::path dir =
        fs::temp_directory_path() / ("vo-macro-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const vo::EventList plain = generate(n);
    double base64_bytes = 0;
    const vo::EventList pictured = with_pictures(plain, presses, &base64_bytes);
    const Figures a = measure(plain, dir / "plain.json");
    const Figures b = measure(pictured, dir / "pictured.json");
    fs::remove_all(dir);
    std::printf(
        "%zu events; %zu of their presses with a picture (%.0f bytes of base64 each) and "
        "a window\n",
        n, presses, base64_bytes);
    std::printf("%-28s %12s %12s %7s\n", "median of 5", "plain", "pictured", "ratio");
    const auto row = [](const char* name, double x, double y, const char* unit) {
        std::printf("%-28s %10.3f %s %10.3f %s %6.2fx\n", name, x, unit, y, unit, y / x);
    };
    row("file", static_cast<double>(a.size) / 1e6, static_cast<double>(b.size) / 1e6, "MB");
    row("load (simdjson reader)", a.simdjson, b.simdjson, "s ");
    row("load (SAX reader)", a.sax, b.sax, "s ");
    row("save (text + write)", a.save, b.save, "s ");
    row("save (text alone)", a.text, b.text, "s ");
    std::printf("file growth per pictured press: %.0f bytes\n",
                static_cast<double>(b.size - a.size) / static_cast<double>(presses));
    const double worst = std::max({b.simdjson / a.simdjson, b.sax / a.sax, b.save / a.save});
    std::printf("worst ratio %.2fx: %s\n", worst, worst <= 1.5 ? "within 1.5x" : "ABOVE 1.5x");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "--write" || mode == "--load") && argc < 3) {
        std::fprintf(stderr, "usage: %s [events] | --write FILE [events] | --load FILE [runs]\n",
                     argv[0]);
        return 2;
    }
    if (mode == "--write") {
        const vo::EventList events = generate(event_count(argc > 3 ? argv[3] : nullptr));
        const auto start = Clock::now();
        vo::write_macro_file(argv[2], events);
        std::printf("save of %zu events: %.3f s\n", events.size(), seconds_since(start));
        return 0;
    }
    if (mode == "--load") return load_only(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
    if (mode == "--pictures")
        return pictures(event_count(argc > 2 ? argv[2] : nullptr),
                        argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000);
    const std::size_t n = event_count(argc > 1 ? argv[1] : nullptr);
    const fs::path dir =
        fs::temp_directory_path() / ("vo-macro-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path file = dir / "macro.json";

    vo::EventList events = generate(n);
    auto start = Clock::now();
    vo::write_macro_file(file, events);
    const double save_s = seconds_since(start);
    events.clear();
    events.shrink_to_fit();
    const auto size = fs::file_size(file);

    // Warm the page cache so both sides read from memory.
    (void)vo::read_file_bytes(file);

    const long long heap_before = heap_in_use();
    const long long rss_before = rss_bytes();
    start = Clock::now();
    vo::EventList loaded = vo::read_macro_file(file);
    const double load_s = seconds_since(start);
    const long long heap_after = heap_in_use();
    const long long rss_after = rss_bytes();
    if (loaded.size() != n) {
        std::fprintf(stderr, "loaded %zu of %zu events\n", loaded.size(), n);
        return 1;
    }
    // One load is at the mercy of the machine's other work: both sides are compared on the
    // median of five.
    std::vector<double> loads = time_loads(file, 4);
    loads.push_back(load_s);
    std::sort(loads.begin(), loads.end());
    const double load_median = loads[loads.size() / 2];

    std::string text = vo::read_file_bytes(file);
    start = Clock::now();
    const vo::EventList by_sax = vo::parse_macro_text(text, text.size(), vo::MacroReaderKind::Sax);
    const double sax_s = seconds_since(start);
    text.clear();
    text.shrink_to_fit();

    start = Clock::now();
    const std::string again = vo::macro_document_text(loaded);
    const double text_s = seconds_since(start);

    std::printf("file: %s, %.1f MB, %zu events\n", file.string().c_str(),
                static_cast<double>(size) / 1e6, n);
    std::printf("load (simdjson reader):   median %.3f s  min %.3f s  (5 runs)\n", load_median,
                loads.front());
    std::printf("load (SAX reader):        %.3f s\n", sax_s);
    std::printf("save (text + write):      %.3f s  (text alone %.3f s)\n", save_s, text_s);
    std::printf("memory per loaded event:  %.1f bytes (allocator), %.1f bytes (RSS growth)\n",
                static_cast<double>(heap_after - heap_before) / static_cast<double>(n),
                static_cast<double>(rss_after - rss_before) / static_cast<double>(n));

    const fs::path script = dir / "bench.py";
    {
        std::ofstream py(script);
        py << "import json, statistics, sys, time\n"
              "loads = []\n"
              "for _ in range(5):\n"
              "    t = time.perf_counter()\n"
              "    with open(sys.argv[1], encoding='utf-8') as f:\n"
              "        d = json.load(f)\n"
              "    loads.append(time.perf_counter() - t)\n"
              "load = statistics.median(loads)\n"
              "t = time.perf_counter()\n"
              "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
              "    json.dump(d, f, indent=2, ensure_ascii=False)\n"
              "save = time.perf_counter() - t\n"
              "print(load, save)\n";
    }
    const std::string cmd = "python3 '" + script.string() + "' '" + file.string() + "' '" +
                            (dir / "python.json").string() + "' > '" +
                            (dir / "python.txt").string() + "'";
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream result(dir / "python.txt");
        double py_load = 0, py_save = 0;
        result >> py_load >> py_save;
        const bool same = vo::read_file_bytes(dir / "python.json") == again;
        std::printf("python3 json.load:        median %.3f s  (%.1fx slower)\n", py_load,
                    py_load / load_median);
        std::printf("python3 json.dump:        %.3f s  (%.1fx slower)\n", py_save,
                    py_save / save_s);
        std::printf("python3 wrote the same bytes: %s\n", same ? "yes" : "NO");
    } else {
        std::printf("python3 not available\n");
    }
    fs::remove_all(dir);
    return 0;
}
