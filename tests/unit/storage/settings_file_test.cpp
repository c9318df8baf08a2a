#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/float_bar_size.h"
#include "model/macro_event.h"
#include "model/option_table.h"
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
        R"("loop_delay": 0.5, "loops": 1, "float_size": "medium", "wait_for_screen": false, )"
        R"("screen_wait_limit": 10.0, "follow_window": false, "pause_on_input": false})");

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
        R"("loop_delay": 1e-05, "loops": 3, "float_size": "m\u00e9dio", "float_x": -5, "float_y": 1080, )"
        R"("wait_for_screen": false, "screen_wait_limit": 10.0, "follow_window": false, )"
        R"("pause_on_input": false})");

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

// --- Every row of the options table, as the file stores it ----------------------------------

// The option's value as its member would be written: a boolean's true/false, a number's text.
std::string value_of(const OptionRow& setting, const Options& o) {
    if (setting.kind == OptionKind::Boolean) return (o.*setting.boolean).get() ? "true" : "false";
    return (o.*setting.number).text();
}

std::string default_of(const OptionRow& setting) {
    if (setting.kind == OptionKind::Boolean) return setting.default_on ? "true" : "false";
    return std::string(setting.default_text);
}

// A value that suits the option and is not its default, as JSON and as the option then holds it.
std::string other_value_of(const OptionRow& setting) {
    switch (setting.kind) {
        case OptionKind::Boolean:
            return setting.default_on ? "false" : "true";
        case OptionKind::Real:
            return "7.25";
        case OptionKind::Integer:
            return "7";
    }
    return {};
}

// Every option away from its default.
void set_others(Options& o) {
    for (const OptionRow& setting : OPTION_TABLE) {
        if (setting.kind == OptionKind::Boolean)
            (o.*setting.boolean).set(!setting.default_on);
        else
            (o.*setting.number).set_text(other_value_of(setting));
    }
}

TEST(SettingsTable, AMissingMemberLoadsAsItsDefaultAndTheDefaultsRoundTrip) {
    TempDir dir;
    const auto path = settings_path(dir.path());
    for (const std::string& file : {std::string("{}"), settings_document_text(Options{}, {})}) {
        SCOPED_TRACE(file);
        write_bytes(path, file);
        Options o;
        set_others(o);
        FloatBarSettings bar;
        ASSERT_TRUE(load_settings(path, o, bar));
        for (const OptionRow& setting : OPTION_TABLE) {
            SCOPED_TRACE(setting.key);
            EXPECT_EQ(value_of(setting, o),
                      setting.stored ? default_of(setting) : other_value_of(setting));
            EXPECT_EQ(value_of(setting, Options{}), default_of(setting)) << "a fresh option";
        }
    }
}

TEST(SettingsTable, AValueThatDoesNotSuitItsKindStopsTheLoadAtThatMember) {
    const std::map<OptionKind, std::vector<std::string>> unsuitable{
        {OptionKind::Boolean, {"1", "\"true\"", "null"}},
        {OptionKind::Real, {"\"1.0\"", "true", "null"}},
        {OptionKind::Integer, {"true", "1e300", "-1e300", "\"1\"", "null"}},
    };
    for (std::size_t bad = 0; bad < OPTION_TABLE.size(); ++bad) {
        if (!OPTION_TABLE[bad].stored) continue;
        for (const std::string& value : unsuitable.at(OPTION_TABLE[bad].kind)) {
            std::string file = "{";
            for (std::size_t i = 0; i < OPTION_TABLE.size(); ++i) {
                if (!OPTION_TABLE[i].stored) continue;
                file += "\"" + std::string(OPTION_TABLE[i].key) +
                        "\": " + (i == bad ? value : other_value_of(OPTION_TABLE[i])) + ", ";
            }
            file += R"("float_size": "small", "float_x": 1, "float_y": 2})";
            SCOPED_TRACE(file);
            TempDir dir;
            const auto path = settings_path(dir.path());
            write_bytes(path, file);
            Options o;
            FloatBarSettings bar;
            EXPECT_TRUE(load_settings(path, o, bar));
            for (std::size_t i = 0; i < OPTION_TABLE.size(); ++i) {
                const OptionRow& setting = OPTION_TABLE[i];
                SCOPED_TRACE(setting.key);
                const bool applied = setting.stored && i < bad;
                EXPECT_EQ(value_of(setting, o),
                          applied ? other_value_of(setting) : default_of(setting));
            }
            EXPECT_EQ(bar.size, float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE));
            EXPECT_FALSE(bar.pos);
        }
    }
}

// The first members keep their places; the options added later follow the bar's members.
TEST(SettingsTable, TheDocumentHoldsTheStoredOptionsInTableOrderAndReadsBack) {
    Options o;
    set_others(o);
    const FloatBarSettings bar{"large", std::pair(3, 4)};
    const std::string text = settings_document_text(o, bar);
    std::vector<std::string> expected;
    for (const OptionRow& setting : OPTION_TABLE)
        if (setting.stored && !setting.later) expected.emplace_back(setting.key);
    for (const char* key : {"float_size", "float_x", "float_y"}) expected.emplace_back(key);
    for (const OptionRow& setting : OPTION_TABLE)
        if (setting.stored && setting.later) expected.emplace_back(setting.key);
    std::vector<std::string> members;
    const Json doc = Json::parse(text);
    for (const auto& [key, value] : doc.items()) members.push_back(key);
    EXPECT_EQ(members, expected) << text;

    TempDir dir;
    const auto path = settings_path(dir.path());
    write_bytes(path, text);
    Options back;
    FloatBarSettings back_bar;
    ASSERT_TRUE(load_settings(path, back, back_bar));
    for (const OptionRow& setting : OPTION_TABLE) {
        SCOPED_TRACE(setting.key);
        EXPECT_EQ(value_of(setting, back),
                  setting.stored ? other_value_of(setting) : default_of(setting));
    }
    EXPECT_EQ(back_bar.size, "large");
    EXPECT_EQ(back_bar.pos, std::pair(3, 4));
}

TEST(SettingsTable, EverySizeKeyLoadsAndAnyOtherTextKeepsTheSize) {
    for (const FloatBarSizeName& name : FLOAT_BAR_SIZES) {
        SCOPED_TRACE(name.key);
        const std::string key(name.key);
        EXPECT_EQ(load_text(R"({"float_size": ")" + key + "\"}").size, key);
        EXPECT_EQ(load_text(R"({"float_size": ")" + std::string(name.label) + "\"}").size,
                  float_bar_size_key(DEFAULT_FLOAT_BAR_SIZE))
            << "a label is not a key";
    }
}

}  // namespace
}  // namespace vo
