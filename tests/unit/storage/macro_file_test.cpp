#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "storage/macro_file.h"
#include "storage/macro_reader.h"
#include "test_files.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace vo {
namespace {

using test::run_python;
using test::TempDir;
using test::write_bytes;

// What the program writes for each document of a list, by Python's json module; the outputs
// are separated by NUL characters.
constexpr const char* kPythonMacroWriter = R"(import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    docs = json.load(f)
sys.stdout.reconfigure(encoding="utf-8")
for text in docs:
    d = json.loads(text)
    ev = d["events"] if isinstance(d, dict) else d
    json.dump({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": ev}, sys.stdout, indent=2, ensure_ascii=False)
    sys.stdout.write("\0")
)";

struct LayoutRow {
    const char* name;
    const char* input;
    const char* expected;
    bool python_agrees = true;
};

const LayoutRow kLayoutRows[] = {
    {"all_types",
     R"({"app": "Vantorix Ostrelo Pro", "version": "3.0", "events": [{"type": "mouse_move", "time": 0.1234, "x": 10, "y": 20}, {"type": "mouse_click", "time": 0.5, "x": 10, "y": 20, "button": "left", "pressed": true}, {"type": "mouse_click", "time": 0.6, "x": 10, "y": 20, "button": "left", "pressed": false}, {"type": "mouse_scroll", "time": 1.0, "x": 3, "y": 4, "dx": 0, "dy": -1}, {"type": "key_press", "time": 2.25, "key": "ç"}, {"type": "key_release", "time": 2.3, "key": "Key.f8"}]})",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 0.1234,
      "x": 10,
      "y": 20
    },
    {
      "type": "mouse_click",
      "time": 0.5,
      "x": 10,
      "y": 20,
      "button": "left",
      "pressed": true
    },
    {
      "type": "mouse_click",
      "time": 0.6,
      "x": 10,
      "y": 20,
      "button": "left",
      "pressed": false
    },
    {
      "type": "mouse_scroll",
      "time": 1.0,
      "x": 3,
      "y": 4,
      "dx": 0,
      "dy": -1
    },
    {
      "type": "key_press",
      "time": 2.25,
      "key": "ç"
    },
    {
      "type": "key_release",
      "time": 2.3,
      "key": "Key.f8"
    }
  ]
})"},
    // A press with the picture and window it was recorded with; a release whose "screen" and
    // "window" are of no use to the replay, kept as they were.
    {"pictured_press",
     R"([{"type": "mouse_click", "time": 0.5, "x": 10, "y": 20, "button": "left", "pressed": true, "screen": "iVBORw0KGgoAAAANSUhEUgAAADAAAAAwCAIAAADYYG7QAAAANklEQVR42u3OQREAAAwCIPunNYItdntAAtJnIiQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCR0Z8W1UXgJSdSmAAAAAElFTkSuQmCC", "window": {"title": "Relatório — Bloco de notas ✓ 日本語 🙂", "class": "notepad.exe", "x": -8, "y": 20, "width": 640, "height": 480}}, {"type": "mouse_click", "time": 0.6, "x": 10, "y": 20, "button": "left", "pressed": false, "screen": 123456789012345678901234567890, "window": {"x": [], "height": 99999999999999999999, "title": null}}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_click",
      "time": 0.5,
      "x": 10,
      "y": 20,
      "button": "left",
      "pressed": true,
      "screen": "iVBORw0KGgoAAAANSUhEUgAAADAAAAAwCAIAAADYYG7QAAAANklEQVR42u3OQREAAAwCIPunNYItdntAAtJnIiQkJCQkJCQkJCQkJCQkJCQkJCQkJCQkJCR0Z8W1UXgJSdSmAAAAAElFTkSuQmCC",
      "window": {
        "title": "Relatório — Bloco de notas ✓ 日本語 🙂",
        "class": "notepad.exe",
        "x": -8,
        "y": 20,
        "width": 640,
        "height": 480
      }
    },
    {
      "type": "mouse_click",
      "time": 0.6,
      "x": 10,
      "y": 20,
      "button": "left",
      "pressed": false,
      "screen": 123456789012345678901234567890,
      "window": {
        "x": [],
        "height": 99999999999999999999,
        "title": null
      }
    }
  ]
})"},
    {"unknown_member_in_middle",
     R"([{"type": "mouse_click", "time": 1.5, "x": 1, "note": "olá", "y": 2, "button": "left", "pressed": true}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_click",
      "time": 1.5,
      "x": 1,
      "note": "olá",
      "y": 2,
      "button": "left",
      "pressed": true
    }
  ]
})"},
    {"five_against_five_point_zero",
     R"({"events": [{"type": "mouse_move", "time": 5, "x": 1, "y": 2}, {"type": "mouse_move", "time": 5.0, "x": 1, "y": 2}, {"type": "mouse_move", "time": 5.5, "x": 1.0, "y": 2}]})",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 5,
      "x": 1,
      "y": 2
    },
    {
      "type": "mouse_move",
      "time": 5.0,
      "x": 1,
      "y": 2
    },
    {
      "type": "mouse_move",
      "time": 5.5,
      "x": 1.0,
      "y": 2
    }
  ]
})"},
    {"exponent_forms",
     R"([{"type": "key_press", "time": 0.00001, "key": "a"}, {"type": "key_press", "time": 1e16, "key": "b"}, {"type": "key_press", "time": 0.0001, "key": "c"}, {"type": "key_press", "time": 12345678901234567890.0, "key": "d"}, {"type": "key_press", "time": 9999999999999998.0, "key": "e"}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "key_press",
      "time": 1e-05,
      "key": "a"
    },
    {
      "type": "key_press",
      "time": 1e+16,
      "key": "b"
    },
    {
      "type": "key_press",
      "time": 0.0001,
      "key": "c"
    },
    {
      "type": "key_press",
      "time": 1.2345678901234567e+19,
      "key": "d"
    },
    {
      "type": "key_press",
      "time": 9999999999999998.0,
      "key": "e"
    }
  ]
})"},
    {"negative_numbers",
     R"([{"type": "mouse_scroll", "time": -0.0, "x": -5, "y": -2147483648, "dx": -3, "dy": -1}, {"type": "mouse_move", "time": -1.5e-07, "x": -1, "y": 0}, {"type": "mouse_move", "time": 1.0, "x": -0, "y": 3000000000}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_scroll",
      "time": -0.0,
      "x": -5,
      "y": -2147483648,
      "dx": -3,
      "dy": -1
    },
    {
      "type": "mouse_move",
      "time": -1.5e-07,
      "x": -1,
      "y": 0
    },
    {
      "type": "mouse_move",
      "time": 1.0,
      "x": 0,
      "y": 3000000000
    }
  ]
})"},
    {"empty_events", R"({"app": "x", "version": "3.0", "events": []})",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": []
})"},
    {"empty_bare_list", R"([])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": []
})"},
    {"unknown_type_nested",
     R"([{"type": "gesture", "time": 2.0, "pts": [1, 2, {"a": null, "b": [], "c": {}}], "on": false}, {"type": 7, "time": 3.0}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "gesture",
      "time": 2.0,
      "pts": [
        1,
        2,
        {
          "a": null,
          "b": [],
          "c": {}
        }
      ],
      "on": false
    },
    {
      "type": 7,
      "time": 3.0
    }
  ]
})"},
    {"escapes",
     R"([{"type": "key_press", "time": 1.0, "key": "\""}, {"type": "key_press", "time": 1.0, "key": "\\"}, {"type": "key_press", "time": 1.0, "key": "\n\t\r\b\f\u0001\u007f"}, {"type": "key_press", "time": 1.0, "key": "\ud83d\ude00 ç\u00e7 /\/"}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "key_press",
      "time": 1.0,
      "key": "\""
    },
    {
      "type": "key_press",
      "time": 1.0,
      "key": "\\"
    },
    {
      "type": "key_press",
      "time": 1.0,
      "key": "\n\t\r\b\f\u0001"
    },
    {
      "type": "key_press",
      "time": 1.0,
      "key": "😀 çç //"
    }
  ]
})"},
    {"any_app_and_version",
     R"({"app": 5, "events": [{"type": "mouse_move", "time": 0.1, "x": 1, "y": 2}], "version": null, "extra": {"deep": [1, {"k": true}]}})",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 0.1,
      "x": 1,
      "y": 2
    }
  ]
})"},
    {"duplicate_and_reordered",
     R"([{"type": "mouse_move", "time": 1.0, "x": 1, "y": 2, "x": 3}, {"time": 1.0, "type": "mouse_move", "y": 2, "x": 1}, {"type": "key_press", "time": 1.0, "key": 5}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 1.0,
      "x": 3,
      "y": 2
    },
    {
      "time": 1.0,
      "type": "mouse_move",
      "y": 2,
      "x": 1
    },
    {
      "type": "key_press",
      "time": 1.0,
      "key": 5
    }
  ]
})"},
    {"wide_integers",
     R"([{"type": "x", "time": 1.0, "u": 18446744073709551615, "i": -9223372036854775808, "f": 1.7976931348623157e308, "t": 5e-324}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "x",
      "time": 1.0,
      "u": 18446744073709551615,
      "i": -9223372036854775808,
      "f": 1.7976931348623157e+308,
      "t": 5e-324
    }
  ]
})"},
    {"later_events_member_wins",
     R"({"events": [{"type": "mouse_move", "time": 1.0, "x": 1, "y": 2}], "events": [{"type": "mouse_move", "time": 9.0, "x": 9, "y": 9}]})",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 9.0,
      "x": 9,
      "y": 9
    }
  ]
})"},
    // More digits than a double holds (simdjson 3.0 alone misreads this one).
    {"many_digits",
     R"([{"type": "x", "time": -0.123456789012354775809}, {"type": "x", "time": 1.00000000000000000000001, "z": 0E3456734567890123456768709, "s": -1e-400}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "x",
      "time": -0.12345678901235478
    },
    {
      "type": "x",
      "time": 1.0,
      "z": 0.0,
      "s": -0.0
    }
  ]
})"},
    // Python keeps integers of any size, and so do we in members the program does not read.
    {"beyond_64_bits",
     R"([{"type": "x", "time": 1.0, "big": 123456789012345678901234567890, "neg": -99999999999999999999}])",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "x",
      "time": 1.0,
      "big": 123456789012345678901234567890,
      "neg": -99999999999999999999
    }
  ]
})",
     true},
    // Python refuses a byte-order mark; Notepad writes one.
    {"byte_order_mark", "\xEF\xBB\xBF[]",
     R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": []
})",
     false},
};

std::vector<MacroReaderKind> available_readers() {
    std::vector<MacroReaderKind> kinds;
    for (auto k : {MacroReaderKind::Simdjson, MacroReaderKind::Sax})
        if (macro_reader_available(k)) kinds.push_back(k);
    return kinds;
}

std::string reader_name(const testing::TestParamInfo<MacroReaderKind>& info) {
    return info.param == MacroReaderKind::Simdjson ? "simdjson" : "sax";
}

class MacroReaderTest : public testing::TestWithParam<MacroReaderKind> {
protected:
    EventList parse(std::string_view text) const {
        return parse_macro_text(text, text.size(), GetParam());
    }

    // The error text for a refused document; "" when it was accepted.
    std::string refusal(std::string_view text) const {
        try {
            parse(text);
        } catch (const MacroFileError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_P(MacroReaderTest, WritesTheLayoutOfPythonsJsonModule) {
    for (const LayoutRow& row : kLayoutRows) {
        SCOPED_TRACE(row.name);
        const EventList events = parse(row.input);
        const std::string text = macro_document_text(events);
        EXPECT_EQ(text, row.expected);
        // Read back and written again, nothing changes.
        EXPECT_EQ(macro_document_text(parse(text)), text);
    }
}

TEST_P(MacroReaderTest, UsualRecordsAreCompactAndUnusualOnesKeepTheirMembers) {
    const EventList events = parse(R"([
        {"type": "mouse_move", "time": 0.5, "x": 1, "y": 2},
        {"type": "mouse_click", "time": 0.6, "x": 1, "y": 2, "button": "right", "pressed": false},
        {"type": "mouse_scroll", "time": 0.7, "x": 1, "y": 2, "dx": 0, "dy": 1},
        {"type": "key_press", "time": 0.8, "key": "Key.esc"},
        {"type": "mouse_move", "time": 1, "x": 1, "y": 2},
        {"type": "mouse_move", "time": 1.0, "x": 1, "y": 2, "z": 3},
        {"type": "dance", "time": 1.0}])");
    ASSERT_EQ(events.size(), 7u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(events[i].is_compact()) << i;
    for (std::size_t i = 4; i < 7; ++i) EXPECT_FALSE(events[i].is_compact()) << i;
    EXPECT_EQ(events[1].type(), EventType::MouseClick);
    EXPECT_EQ(events[1].text(), "right");
    EXPECT_FALSE(events[1].pressed());
    EXPECT_EQ(events[2].dy(), 1);
    EXPECT_EQ(events[3].text(), "Key.esc");
    EXPECT_EQ(events[4].get_int("y"), 2);
    EXPECT_EQ(events[5].get_int("z"), 3);
    EXPECT_EQ(events[6].type_name(), "dance");
    EXPECT_DOUBLE_EQ(events[6].time(), 1.0);
}

TEST_P(MacroReaderTest, NamesAndTextsWithEscapesReadAsTheirPlainForms) {
    const EventList escaped = parse(R"([
        {"\u0074ype": "mouse\u005fclick", "time": 0.6, "x": 1, "y": 2, "butto\u006e": "righ\u0074",
         "pressed": false},
        {"type": "key_press", "ti\u006de": 0.8, "key": "Key.\u0065sc"},
        {"type": "key_release", "time": 0.9, "key": "\"\\"}])");
    const EventList plain = parse(R"([
        {"type": "mouse_click", "time": 0.6, "x": 1, "y": 2, "button": "right", "pressed": false},
        {"type": "key_press", "time": 0.8, "key": "Key.esc"},
        {"type": "key_release", "time": 0.9, "key": "\"\\"}])");
    ASSERT_EQ(escaped.size(), 3u);
    for (const MacroEvent& e : escaped) EXPECT_TRUE(e.is_compact());
    EXPECT_EQ(escaped[2].text(), "\"\\");
    EXPECT_EQ(macro_document_text(escaped), macro_document_text(plain));
}

struct RefusalRow {
    const char* name;
    std::string input;
    std::string error;  // the whole text, or its start when it ends in "..."
};

std::string nested(std::size_t depth, std::string_view inner = "") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

const std::string kMove = R"({"type": "mouse_move", "time": 1.0, "x": 1, "y": 2})";
const std::string kNotJson = "O arquivo não é um JSON válido: ";

const std::vector<RefusalRow>& refusal_rows() {
    static const std::vector<RefusalRow> rows = {
        {"empty", "", kNotJson + "o arquivo está vazio."},
        {"blank", " \n\t", kNotJson + "o arquivo está vazio."},
        {"not_json", "isto não é json", kNotJson + "..."},
        {"truncated", "[" + kMove + ", {\"type\": \"mouse_mo", kNotJson + "..."},
        {"truncated_after_list", "{\"events\": [" + kMove + "]", kNotJson + "..."},
        {"trailing_text", "[" + kMove + "] x", kNotJson + "..."},
        {"two_documents", "[] []", kNotJson + "..."},
        {"nul_after_document", std::string("[]\0]", 4), kNotJson + "..."},
        {"nan_literal", "[{\"type\": \"x\", \"time\": NaN}]", kNotJson + "..."},
        {"number_too_large", "[{\"type\": \"x\", \"time\": 1e400}]", kNotJson + "..."},
        {"lone_surrogate", "[{\"type\": \"key_press\", \"time\": 1.0, \"key\": \"\\ud800\"}]",
         kNotJson + "..."},
        {"bad_in_ignored_member", "{\"app\": [1, 2 x], \"events\": []}", kNotJson + "..."},
        {"invalid_utf8", "[{\"type\": \"key_press\", \"time\": 1.0, \"key\": \"\xFF\"}]",
         "O arquivo não é um texto UTF-8 válido."},
        {"overlong_utf8", "[{\"type\": \"key_press\", \"time\": 1.0, \"key\": \"\xC0\xAF\"}]",
         "O arquivo não é um texto UTF-8 válido."},
        {"encoded_surrogate",
         "[{\"type\": \"key_press\", \"time\": 1.0, \"key\": \"\xED\xA0\x80\"}]",
         "O arquivo não é um texto UTF-8 válido."},
        {"letter_outside_strings", "[\xC3\xA7]", kNotJson + "..."},
        // Whatever else is wrong as well, a text that is not UTF-8 says that.
        {"invalid_utf8_and_nul", std::string("[\0 \xFF]", 5),
         "O arquivo não é um texto UTF-8 válido."},
        {"invalid_utf8_after_syntax_error", "[1 2, \"\xFF\"]",
         "O arquivo não é um texto UTF-8 válido."},
        {"invalid_utf8_in_unread_member", "{\"app\": \"\xFF\", \"events\": [" + kMove + "]}",
         "O arquivo não é um texto UTF-8 válido."},
        {"invalid_utf8_after_a_bad_record", "[5, \"\xFF\"]",
         "O arquivo não é um texto UTF-8 válido."},
        {"no_events_member", "{\"app\": \"Vantorix Ostrelo Pro\", \"version\": \"3.0\"}",
         "O arquivo não contém uma lista de eventos."},
        {"events_is_object", "{\"events\": {\"0\": " + kMove + "}}",
         "O arquivo não contém uma lista de eventos."},
        {"events_is_number", "{\"events\": 5}", "O arquivo não contém uma lista de eventos."},
        {"number_document", "5", "O arquivo não contém uma lista de eventos."},
        {"text_document", "\"events\"", "O arquivo não contém uma lista de eventos."},
        {"null_document", "null", "O arquivo não contém uma lista de eventos."},
        {"element_is_number", "[" + kMove + ", 5]", "O evento 2 não é um objeto."},
        {"element_is_list", "{\"events\": [[" + kMove + "]]}", "O evento 1 não é um objeto."},
        {"element_is_null", "[" + kMove + ", " + kMove + ", null]", "O evento 3 não é um objeto."},
        {"missing_time", R"([{"type": "mouse_move", "x": 1, "y": 2}])",
         "O evento 1 não tem o campo \"time\"."},
        {"text_time", R"([{"type": "mouse_move", "time": "1.0", "x": 1, "y": 2}])",
         "O campo \"time\" do evento 1 não é um número."},
        {"boolean_time", R"([{"type": "key_press", "time": true, "key": "a"}])",
         "O campo \"time\" do evento 1 não é um número."},
        {"null_time", R"([{"type": "key_press", "time": null, "key": "a"}])",
         "O campo \"time\" do evento 1 não é um número."},
        {"missing_type", R"([{"time": 1.0, "x": 1, "y": 2}])",
         "O evento 1 não tem o campo \"type\"."},
        {"click_without_pressed",
         "[" + kMove + ", " + kMove + ", " + kMove +
             R"(, {"type": "mouse_click", "time": 1.0, "x": 1, "y": 2, "button": "left"}])",
         "O evento 4 não tem o campo \"pressed\"."},
        {"click_without_button",
         R"([{"type": "mouse_click", "time": 1.0, "x": 1, "y": 2, "pressed": true}])",
         "O evento 1 não tem o campo \"button\"."},
        {"move_without_y", R"([{"type": "mouse_move", "time": 1.0, "x": 1}])",
         "O evento 1 não tem o campo \"y\"."},
        {"scroll_without_x", R"([{"type": "mouse_scroll", "time": 1.0, "y": 1, "dx": 0, "dy": 1}])",
         "O evento 1 não tem o campo \"x\"."},
        {"deep_list_as_document", nested(100000), "O evento 1 não é um objeto."},
        {"deep_ignored_member", "{\"app\": " + nested(100000) + ", \"events\": []}",
         kNotJson + "há listas ou objetos aninhados demais."},
        {"deep_inside_record", "[{\"type\": \"x\", \"time\": 1.0, \"d\": " + nested(100000) + "}]",
         kNotJson + "há listas ou objetos aninhados demais."},
        {"deep_unclosed", std::string(100000, '['), "O ..."},
        {"deep_objects",
         "{\"app\": " +
             [] {
                 std::string s;
                 for (int i = 0; i < 100000; ++i) s += "{\"a\": ";
                 return s + "1" + std::string(100000, '}');
             }() +
             ", \"events\": []}",
         kNotJson + "há listas ou objetos aninhados demais."},
    };
    return rows;
}

TEST_P(MacroReaderTest, RefusesWhatDoesNotQualifyAndSaysWhy) {
    for (const RefusalRow& row : refusal_rows()) {
        SCOPED_TRACE(row.name);
        const std::string error = refusal(row.input);
        ASSERT_FALSE(error.empty()) << "accepted";
        if (row.error.size() > 3 && row.error.ends_with("...")) {
            const std::string start = row.error.substr(0, row.error.size() - 3);
            EXPECT_EQ(error.substr(0, start.size()), start) << error;
        } else {
            EXPECT_EQ(error, row.error);
        }
    }
}

TEST_P(MacroReaderTest, SyntaxErrorsNameTheCauseAndTheLine) {
    EXPECT_EQ(refusal("[\n" + kMove + "] x"),
              kNotJson + "há texto depois do fim do documento (linha 2, coluna " +
                  std::to_string(kMove.size() + 3) + ").");
    const std::string truncated = refusal("{\"events\": [\n" + kMove + ",\n");
    EXPECT_EQ(truncated.substr(0, kNotJson.size()), kNotJson);
    EXPECT_NE(truncated.find("termina antes da hora"), std::string::npos) << truncated;
}

// Python's json keeps integers of any size; so does a member the program does not interpret.
TEST_P(MacroReaderTest, IntegersBeyondSixtyFourBitsKeepTheirDigitsWhereTheyAreNotRead) {
    const EventList events = parse(
        R"([{"type": "mouse_move", "time": 0.5, "x": 1, "y": 2, "id": 1180591620717411303424,)"
        R"( "list": [-99999999999999999999999, 18446744073709551616, {"n": 123456789012345678901}]},)"
        R"( {"type": "dance", "time": 1.0, "x": [1180591620717411303424]}])");
    const std::string text = macro_document_text(events);
    for (const char* kept :
         {"\"id\": 1180591620717411303424", "-99999999999999999999999", "18446744073709551616",
          "\"n\": 123456789012345678901", "\"x\": [\n        1180591620717411303424"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    EXPECT_EQ(macro_document_text(parse(text)), text);
    EXPECT_EQ(events[0].member_text("id"), "1180591620717411303424");
}

// Read as a real it would be written back changed (1e+26): such a file is refused instead.
TEST_P(MacroReaderTest, IntegersBeyondSixtyFourBitsInReadMembersAreRefused) {
    const std::string wide = "99999999999999999999999999";
    const struct {
        const char* member;
        int number;
        std::string input;
    } rows[] = {
        {"x", 1, R"([{"type": "mouse_move", "time": 0.5, "x": )" + wide + R"(, "y": 2}])"},
        {"y", 2,
         "[" + kMove + R"(, {"type": "mouse_click", "time": 0.5, "x": 1, "y": -)" + wide +
             R"(, "button": "left", "pressed": true}])"},
        {"dy", 1,
         R"([{"type": "mouse_scroll", "time": 0.5, "x": 1, "y": 2, "dx": 0, "dy": )" + wide + "}]"},
        {"time", 1, R"([{"type": "key_press", "time": )" + wide + R"(, "key": "a"}])"},
        {"x", 1, R"({"events": [{"type": "dance", "time": 1.0, "x": 18446744073709551616}]})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(refusal(row.input), "O campo \"" + std::string(row.member) + "\" do evento " +
                                          std::to_string(row.number) +
                                          " é um número fora do intervalo.");
    }
    // Within 64 bits, beyond what a coordinate holds, the digits stay as they were.
    const EventList events =
        parse(R"([{"type": "mouse_move", "time": 0.5, "x": 18446744073709551615, "y": 2}])");
    EXPECT_NE(macro_document_text(events).find("\"x\": 18446744073709551615"), std::string::npos);
}

struct SyntaxRow {
    const char* name;
    std::string input;
    std::string cause;  // with its place
};

// Every reader names the same cause at the same place.
TEST_P(MacroReaderTest, EachSyntaxErrorNamesItsRealCauseAndPlace) {
    const std::string rec = R"({"type": "x", "time": 1.0})";  // 26 characters
    const std::string bom = "\xEF\xBB\xBF";
    const SyntaxRow rows[] = {
        {"comma_before_list_end", "[" + rec + ",]", "há uma vírgula sobrando (linha 1, coluna 28)"},
        {"comma_before_object_end", R"([{"time": 0.5,}])",
         "há uma vírgula sobrando (linha 1, coluna 14)"},
        {"nan", R"([{"type": "x", "time": NaN}])",
         "há um número inválido ou fora do intervalo (linha 1, coluna 24)"},
        {"minus_infinity", R"([{"type": "x", "time": -Infinity}])",
         "há um número inválido ou fora do intervalo (linha 1, coluna 24)"},
        {"leading_zero", R"([{"type": "x", "time": 01}])",
         "há um número inválido ou fora do intervalo (linha 1, coluna 24)"},
        {"number_beyond_a_double", R"([{"type": "x", "time": 1.0, "n": -8e3012}])",
         "há um número inválido ou fora do intervalo (linha 1, coluna 34)"},
        {"number_below_a_double_is_zero_and_no_error_follows_it",
         R"([{"type": "x", "time": 1.0, "n": 1e-400, "m": 0.0e999999999999}, x])",
         "há um caractere inesperado (linha 1, coluna 66)"},
        {"integer_beyond_a_double",
         R"([{"type": "x", "time": 1.0, "n": -)" + std::string(320, '7') + "}]",
         "há um número inválido ou fora do intervalo (linha 1, coluna 34)"},
        {"leading_zeros_of_a_wide_integer",
         R"([{"type": "x", "time": 1.0, "n": 000000000007041923886918632809}])",
         "há um número inválido ou fora do intervalo (linha 1, coluna 34)"},
        {"no_digits_after_point", "[{\"type\": \"x\",\n \"time\": 1.}]",
         "há um número inválido ou fora do intervalo (linha 2, coluna 10)"},
        {"missing_comma", "[" + rec + " " + rec + "]",
         "falta uma vírgula entre dois valores (linha 1, coluna 29)"},
        {"missing_colon", R"([{"type" "x", "time": 1.0}])",
         "falta ':' depois do nome de um campo (linha 1, coluna 10)"},
        {"unquoted_name", R"([{type: "x"}])",
         "o nome de um campo precisa estar entre aspas (linha 1, coluna 3)"},
        {"single_quotes", R"([{'type': 'x'}])",
         "o nome de um campo precisa estar entre aspas (linha 1, coluna 3)"},
        {"bad_word", R"([{"type": "x", "time": 1.0, "a": tru}])",
         "há um caractere inesperado (linha 1, coluna 34)"},
        {"line_break_in_text", "[{\"type\": \"x\ny\", \"time\": 1.0}]",
         "há um texto entre aspas inválido (linha 1, coluna 13)"},
        {"bad_escape", R"([{"type": "\q", "time": 1.0}])",
         "há um texto entre aspas inválido (linha 1, coluna 12)"},
        {"wrong_closer", "[" + rec + "}", "há um caractere inesperado (linha 1, coluna 28)"},
        {"unclosed", "[\n" + rec, "o documento termina antes da hora (linha 2, coluna 27)"},
        {"text_after", "[" + rec + "]\nx",
         "há texto depois do fim do documento (linha 2, coluna 1)"},
        {"second_byte_order_mark", bom + bom + "[]",
         "há um caractere inesperado (linha 1, coluna 2)"},
    };
    for (const SyntaxRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal(row.input), kNotJson + row.cause + ".");
    }
    // One byte-order mark is fine.
    EXPECT_EQ(refusal(bom + "[" + rec + "]"), "");
}

TEST_P(MacroReaderTest, NestingJustUnderTheLimitIsKept) {
    const std::string doc = "[{\"type\": \"x\", \"time\": 1.0, \"d\": " + nested(500, "7") + "}]";
    const EventList events = parse(doc);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(macro_document_text(parse(macro_document_text(events))), macro_document_text(events));
}

INSTANTIATE_TEST_SUITE_P(Readers, MacroReaderTest, testing::ValuesIn(available_readers()),
                         reader_name);

// The expected bytes of the table are what Python writes (where python3 is at hand).
TEST(MacroDocument, ExpectedBytesAgreeWithPython) {
    Json inputs = Json::array();
    std::vector<const LayoutRow*> rows;
    for (const LayoutRow& row : kLayoutRows) {
        if (!row.python_agrees) continue;
        inputs.push_back(row.input);
        rows.push_back(&row);
    }
    const auto python = run_python(kPythonMacroWriter, inputs.dump());
    if (!python) GTEST_SKIP() << "no python3 here";
    std::size_t start = 0;
    for (const LayoutRow* row : rows) {
        SCOPED_TRACE(row->name);
        const std::size_t end = python->find('\0', start);
        ASSERT_NE(end, std::string::npos) << *python;
        EXPECT_EQ(python->substr(start, end - start), row->expected);
        start = end + 1;
    }
}

TEST(MacroDocument, ParseUsesTheDefaultReader) {
    const EventList events = parse_macro_document("[" + kMove + "]");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].x(), 1);
    EXPECT_THROW(parse_macro_document("[1]"), MacroFileError);
}

TEST(MacroDocument, RecordsBuiltInMemoryAreWrittenInTheirUsualOrder) {
    const EventList events = {
        MacroEvent::move(0.1, 5, 6), MacroEvent::click(0.25, 5, 6, "left", true),
        MacroEvent::scroll(1.0, 5, 6, 0, -2), MacroEvent::key(EventType::KeyPress, 2.0, "ç"),
        MacroEvent::key(EventType::KeyRelease, 1e-05, "Key.shift")};
    const std::string text = macro_document_text(events);
    EXPECT_EQ(text, R"({
  "app": "Vantorix Ostrelo Pro",
  "version": "3.0",
  "events": [
    {
      "type": "mouse_move",
      "time": 0.1,
      "x": 5,
      "y": 6
    },
    {
      "type": "mouse_click",
      "time": 0.25,
      "x": 5,
      "y": 6,
      "button": "left",
      "pressed": true
    },
    {
      "type": "mouse_scroll",
      "time": 1.0,
      "x": 5,
      "y": 6,
      "dx": 0,
      "dy": -2
    },
    {
      "type": "key_press",
      "time": 2.0,
      "key": "ç"
    },
    {
      "type": "key_release",
      "time": 1e-05,
      "key": "Key.shift"
    }
  ]
})");
    // The compact writer and the generic one agree.
    EventList full;
    for (const MacroEvent& e : events) {
        Json j = e.to_json();
        j["extra"] = 1;
        full.push_back(MacroEvent::from_json(j));
    }
    std::string expected = text;
    for (std::size_t pos = 0; (pos = expected.find("\n    }", pos)) != std::string::npos; pos += 20)
        expected.insert(pos, ",\n      \"extra\": 1");
    EXPECT_EQ(macro_document_text(full), expected);
}

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// What a read of a file costs: the bytes it read and how far the memory in use grew. Measured
// on Linux only; elsewhere both stay 0.
class ReadCost {
public:
    ReadCost() : bytes_(bytes_read()), peak_(peak_memory()) {}
    std::uint64_t bytes() const { return bytes_read() - bytes_; }
    std::uint64_t memory() const { return peak_memory() - peak_; }

private:
    static std::uint64_t bytes_read() {
        std::uint64_t n = 0;
#ifdef __linux__
        std::ifstream io("/proc/self/io");
        for (std::string name; io >> name >> n;)
            if (name == "rchar:") break;
#endif
        return n;
    }
    static std::uint64_t peak_memory() {
#ifdef __linux__
        struct rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
#else
        return 0;
#endif
    }
    std::uint64_t bytes_;
    std::uint64_t peak_;
};

// A file of `size` bytes beginning with `head`, the rest a hole that reads as zero bytes.
void write_sparse(const std::filesystem::path& path, std::string_view head, std::uint64_t size) {
    write_bytes(path, head);
    std::filesystem::resize_file(path, size);
}

std::string open_error(const std::filesystem::path& path,
                       std::optional<std::uint64_t> free_memory = std::nullopt) {
    try {
        read_macro_file(path, nullptr, free_memory);
    } catch (const MacroFileError& e) {
        return e.what();
    }
    return "";
}

// A huge file that cannot be a macro is told from its first bytes, not read whole first.
TEST(MacroFileRead, AFileThatCannotBeAMacroIsRefusedFromItsFirstBytes) {
    const struct {
        const char* name;
        std::string head;
        std::string error;
    } rows[] = {
        {"zero_bytes", "", kNotJson + "há um caractere inesperado (linha 1, coluna 1)."},
        {"blanks_then_a_letter", "\xEF\xBB\xBF \n\t x",
         kNotJson + "há um caractere inesperado (linha 2, coluna 3)."},
        {"a_number", "  12", "O arquivo não contém uma lista de eventos."},
        {"a_text", "\"events\": [", "O arquivo não contém uma lista de eventos."},
        {"not_utf8", "\xFF[", "O arquivo não é um texto UTF-8 válido."},
    };
    TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto path = dir / "huge.json";
        write_sparse(path, row.head, 4 * kGiB);
        const ReadCost cost;
        EXPECT_EQ(open_error(path), row.error);
        EXPECT_LT(cost.bytes(), 1u << 20);
        EXPECT_LT(cost.memory(), 256u << 20);
    }
}

TEST(MacroFileRead, AFileTheFreeMemoryCannotHoldIsRefusedBeforeItIsRead) {
    TempDir dir;
    const auto path = dir / "huge.json";
    write_sparse(path, "{\"events\": [", 4 * kGiB);
    const ReadCost cost;
    EXPECT_EQ(open_error(path, kGiB),
              "Não foi possível ler o arquivo: o arquivo (4,0 GB) precisa de mais memória do que "
              "há livre (1,0 GB).");
    EXPECT_LT(cost.bytes(), 1u << 20);
    EXPECT_LT(cost.memory(), 256u << 20);

    // A small file against a little memory, and against enough.
    write_bytes(path, "[" + kMove + "]");
    EXPECT_EQ(open_error(path, 100),
              "Não foi possível ler o arquivo: o arquivo (53 bytes) precisa de mais memória do "
              "que há livre (100 bytes).");
    EXPECT_EQ(open_error(path, 1u << 20), "");
    EXPECT_EQ(open_error(path), "");
}

// A short file, or one whose start is all blanks, is read whole and told what is wrong with the
// whole of it, as before.
TEST(MacroFileRead, WhatTheStartCannotTellIsJudgedWhole) {
    TempDir dir;
    const auto path = dir / "short.json";
    write_bytes(path, "12 x");
    EXPECT_EQ(open_error(path),
              kNotJson + "há texto depois do fim do documento (linha 1, coluna 4).");
    write_bytes(path, std::string(70000, ' ') + "[" + kMove + "]");
    EXPECT_EQ(open_error(path), "");
}

}  // namespace
}  // namespace vo
