#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "storage/settings_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "test_files.h"

namespace vo {
namespace {

using test::read_bytes;
using test::TempDir;
using test::write_bytes;

struct Loaded {
    bool record_move, record_scroll, ignore_hotkeys;
    std::string speed, loop_delay, loops;
    std::string size;
    std::optional<std::pair<int, int>> pos;
};

void PrintTo(const Loaded& l, std::ostream* os) {
    *os << l.record_move << l.record_scroll << l.ignore_hotkeys << " " << l.speed << " "
        << l.loop_delay << " " << l.loops << " " << l.size << " ";
    if (l.pos) *os << l.pos->first << "," << l.pos->second;
}

bool operator==(const Loaded& a, const Loaded& b) {
    return a.record_move == b.record_move && a.record_scroll == b.record_scroll &&
           a.ignore_hotkeys == b.ignore_hotkeys && a.speed == b.speed &&
           a.loop_delay == b.loop_delay && a.loops == b.loops && a.size == b.size && a.pos == b.pos;
}

const Loaded kDefaults{false, true, true, "1.0", "0.5", "1", "medium", std::nullopt};

Loaded with(Loaded l, auto change) {
    change(l);
    return l;
}

Loaded loaded(const Options& o, const FloatBarSettings& bar) {
    return {o.record_move.get(),
            o.record_scroll.get(),
            o.ignore_hotkeys.get(),
            o.speed.text(),
            o.loop_delay.text(),
            o.loops.text(),
            bar.size,
            bar.pos};
}

// Loads the file into options that do not hold the defaults, to show what each member set.
Loaded load_text(const std::optional<std::string>& text) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    if (text) write_bytes(path, *text);
    Options o;
    FloatBarSettings bar;
    load_settings(path, o, bar);
    return loaded(o, bar);
}

struct LoadRow {
    const char* name;
    std::optional<std::string> file;
    Loaded expected;
};

TEST(SettingsFile, AppliesMembersInOrderAndStopsAtTheFirstThatDoesNotFit) {
    const LoadRow rows[] = {
        {"no_file", std::nullopt, kDefaults},
        {"not_json", "{\"speed\": 2.5", kDefaults},
        {"not_an_object", "[1, 2]", kDefaults},
        {"invalid_utf8", "{\"float_size\": \"\xFF\"}", kDefaults},
        {"speed_only", R"({"speed": 2.5})", with(kDefaults, [](Loaded& l) { l.speed = "2.5"; })},
        {"integer_speed", R"({"speed": 2})", with(kDefaults, [](Loaded& l) { l.speed = "2.0"; })},
        {"everything",
         R"({"record_move": true, "record_scroll": false, "ignore_hotkeys": false, "speed": 0.25,
             "loop_delay": 1e-05, "loops": 7, "float_size": "large", "float_x": 100, "float_y": -20})",
         {true, false, false, "0.25", "1e-05", "7", "large", std::pair(100, -20)}},
        {"speed_not_a_number",
         R"({"record_move": true, "record_scroll": false, "ignore_hotkeys": false, "speed": "fast",
             "loop_delay": 2.0, "loops": 5, "float_size": "small", "float_x": 1, "float_y": 2})",
         {true, false, false, "1.0", "0.5", "1", "medium", std::nullopt}},
        {"boolean_not_boolean", R"({"record_move": 1, "speed": 3.0})", kDefaults},
        {"loops_truncated", R"({"loops": 3.9, "loop_delay": 2})",
         with(kDefaults, [](Loaded& l) { l.loops = "3", l.loop_delay = "2.0"; })},
        {"negative_loops_truncated_toward_zero", R"({"loops": -2.7})",
         with(kDefaults, [](Loaded& l) { l.loops = "-2"; })},
        {"loops_boolean_stops", R"({"loops": true, "float_size": "large"})", kDefaults},
        {"loops_too_big_stops", R"({"loops": 1e300, "float_size": "large"})", kDefaults},
        {"float_x_without_float_y", R"({"float_x": 10, "float_size": "small"})",
         with(kDefaults, [](Loaded& l) { l.size = "small"; })},
        {"float_pos_null", R"({"float_x": null, "float_y": 5, "float_size": "small"})",
         with(kDefaults, [](Loaded& l) { l.size = "small"; })},
        {"float_pos_truncated", R"({"float_x": 10.7, "float_y": -3.2})",
         with(kDefaults, [](Loaded& l) { l.pos = std::pair(10, -3); })},
        {"float_pos_text_stops", R"({"float_x": "10", "float_y": 5, "float_size": "small"})",
         kDefaults},
        {"unknown_size_ignored", R"({"float_size": "huge", "float_x": 1, "float_y": 2})",
         with(kDefaults, [](Loaded& l) { l.pos = std::pair(1, 2); })},
        {"size_not_text_ignored", R"({"float_size": 3})", kDefaults},
        {"unknown_members_ignored", R"({"theme": "dark", "loops": 2})",
         with(kDefaults, [](Loaded& l) { l.loops = "2"; })},
    };
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(load_text(row.file), row.expected);
    }
}

TEST(SettingsFile, AbsentMembersTakeTheirDefaults) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    write_bytes(path, R"({"loops": 4})");
    Options o;
    o.record_move.set(true);
    o.speed.set_text("3.0");
    FloatBarSettings bar;
    load_settings(path, o, bar);
    EXPECT_FALSE(o.record_move.get());
    EXPECT_EQ(o.speed.text(), "1.0");
    EXPECT_EQ(o.loops.text(), "4");
}

TEST(SettingsFile, DocumentTextIsPythonsOneLineLayout) {
    Options o;
    FloatBarSettings bar;
    EXPECT_EQ(
        settings_document_text(o, bar),
        R"({"record_move": false, "record_scroll": true, "ignore_hotkeys": true, "speed": 1.0, )"
        R"("loop_delay": 0.5, "loops": 1, "float_size": "medium"})");

    o.record_move.set(true);
    o.infinite_loop.set(true);  // never stored
    o.speed.set_text(" 2 ");
    o.loop_delay.set_text("0.00001");
    o.loops.set_text("3.7");
    bar.size = "médio";
    bar.pos = std::pair(-5, 1080);
    const std::string text = settings_document_text(o, bar);
    EXPECT_EQ(
        text,
        R"({"record_move": true, "record_scroll": true, "ignore_hotkeys": true, "speed": 2.0, )"
        R"("loop_delay": 1e-05, "loops": 3, "float_size": "m\u00e9dio", "float_x": -5, "float_y": 1080})");

    const auto python = test::run_python(R"(import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    d = json.load(f)
sys.stdout.write(json.dumps(d))
)",
                                         text);
    if (python) {
        EXPECT_EQ(*python, text);
    }
}

TEST(SettingsFile, AnUnreadableOptionWritesNothing) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    write_bytes(path, "old");
    Options o;
    FloatBarSettings bar;
    o.loops.set_text("dez");
    EXPECT_THROW(settings_document_text(o, bar), std::invalid_argument);
    EXPECT_THROW(save_settings(path, o, bar), std::invalid_argument);
    o.loops.set_text("2");
    o.speed.set_text("");
    EXPECT_THROW(save_settings(path, o, bar), std::invalid_argument);
    EXPECT_EQ(read_bytes(path), "old");
    EXPECT_EQ(test::listing(dir.path()), ".vantorix_ostrelo.json\n");
}

TEST(SettingsFile, AFileAboveOneMebibyteIsNotReadAndTheDefaultsStay) {
    const std::string head = R"({"speed": 2.5, "pad": ")";
    std::string big = head + std::string((1 << 20) - head.size() - 2, ' ') + "\"}";
    EXPECT_EQ(load_text(big).speed, "2.5");  // 1 MiB exactly is read
    big.insert(head.size(), " ");
    EXPECT_EQ(load_text(big), kDefaults);
}

// Loaded with the defaults; the next write may replace only a file that was read, or none.
TEST(SettingsFile, OnlyAFileThatWasReadOrIsMissingMayBeReplaced) {
    const std::string big = R"({"speed": 2.5, "pad": ")" + std::string(1 << 20, ' ') + "\"}";
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool replaceable;
    } rows[] = {
        {"missing", [](const auto&) {}, true},
        {"not_json", [](const auto& p) { write_bytes(p, "{\"speed\": 2.5"); }, true},
        {"speed_not_a_number", [](const auto& p) { write_bytes(p, R"({"speed": "x"})"); }, true},
        {"over_the_size_cap", [&](const auto& p) { write_bytes(p, big); }, false},
        {"a_folder", [](const auto& p) { std::filesystem::create_directory(p); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const auto path = settings_path(dir.path());
        row.make(path);
        Options o;
        FloatBarSettings bar;
        EXPECT_EQ(load_settings(path, o, bar), row.replaceable);
        EXPECT_EQ(o.speed.text(), "1.0");
    }
}

#ifndef _WIN32
// What load_settings made of the file: whether it may be replaced, and whether it set the speed.
struct LoadOutcome {
    bool replaceable = false;
    bool read = false;
    bool operator==(const LoadOutcome&) const = default;
};

void PrintTo(const LoadOutcome& l, std::ostream* os) {
    *os << "replaceable " << l.replaceable << ", read " << l.read;
}

LoadOutcome load_outcome(const std::filesystem::path& path) {
    Options o;
    FloatBarSettings bar;
    const bool replaceable = load_settings(path, o, bar);
    return {replaceable, o.speed.text() != "1.0"};
}

// The same in a process that reads as nobody, or nothing when it could not run. Root reads a
// file whatever its permissions; nobody does not.
std::optional<LoadOutcome> load_as_nobody(const std::filesystem::path& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
        const LoadOutcome got = load_outcome(path);
        _exit((got.replaceable ? 1 : 0) | (got.read ? 2 : 0));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 3)
        return std::nullopt;
    return LoadOutcome{(WEXITSTATUS(status) & 1) != 0, (WEXITSTATUS(status) & 2) != 0};
}

TEST(SettingsFile, AFileThatMayNotBeReadIsNotToBeReplaced) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    write_bytes(path, R"({"speed": 2.5})");
    const auto load = [&]() -> std::optional<LoadOutcome> {
        if (geteuid() == 0) return load_as_nobody(path);
        return load_outcome(path);
    };
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(load(), (LoadOutcome{true, true}));
    chmod(path.c_str(), 0000);
    EXPECT_EQ(load(), (LoadOutcome{false, false}));
}

// A file the user cannot read or write gets the user's ordinary permissions back with the
// next save, instead of staying unreadable.
TEST(SettingsFile, IsWrittenWithTheUsersOwnPermissions) {
    for (mode_t mode : {0000, 0444, 0666}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto path = settings_path(dir.path());
        write_bytes(path, "{}");
        chmod(path.c_str(), mode);
        save_settings(path, Options{}, FloatBarSettings{});
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(test::listing(dir.path()), ".vantorix_ostrelo.json\n");
    }
}
#endif

TEST(SettingsFile, SavedSettingsLoadBack) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    EXPECT_EQ(path, dir.path() / ".vantorix_ostrelo.json");
    Options o;
    FloatBarSettings bar{"small", std::pair(16, 16)};
    o.record_move.set(true);
    o.ignore_hotkeys.set(false);
    o.speed.set_text("2.5");
    o.loop_delay.set_text("0");
    o.loops.set_text("12");
    save_settings(path, o, bar);

    Options back;
    FloatBarSettings back_bar;
    load_settings(path, back, back_bar);
    EXPECT_EQ(loaded(back, back_bar),
              (Loaded{true, true, false, "2.5", "0.0", "12", "small", std::pair(16, 16)}));
}

}  // namespace
}  // namespace vo
