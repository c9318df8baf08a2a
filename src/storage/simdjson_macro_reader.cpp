#include "storage/simdjson_macro_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include <simdjson.h>

#include "model/wide_integer.h"
#include "storage/page_prefetcher.h"
#include "storage/record_rules.h"

namespace vo {
namespace {

namespace od = simdjson::ondemand;

std::string_view cause_of(simdjson::error_code e) {
    switch (e) {
        case simdjson::EMPTY:
            return kCauseEmpty;
        case simdjson::UNCLOSED_STRING:
        case simdjson::STRING_ERROR:
        case simdjson::UNESCAPED_CHARS:
            return kCauseBadString;
        case simdjson::NUMBER_ERROR:
        case simdjson::NUMBER_OUT_OF_RANGE:
            return kCauseBadNumber;
        case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
            return kCauseTruncated;
        case simdjson::TRAILING_CONTENT:
            return kCauseTrailing;
        case simdjson::DEPTH_ERROR:
            return kCauseTooDeep;
        default:
            return kCauseUnexpected;
    }
}

// The members of a record read so far while it still looks compact.
struct Pending {
    EventType type = EventType::Other;
    double time = 0.0;
    std::int32_t ints[kIntegerSlots] = {};  // by their members' slots
    bool pressed = false;
    std::string_view text;
};

// A JSON number token (trailing blanks allowed) by the standard library; values too small
// become zero, too large ones nullopt.
std::optional<double> strict_real(std::string_view token) {
    const std::size_t end = token.find_last_not_of(" \t\r\n");
    token = token.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
        return i - start;
    };
    if (i < token.size() && token[i] == '-') ++i;
    const std::size_t int_start = i;
    const std::size_t int_digits = digits();
    if (int_digits == 0 || (int_digits > 1 && token[int_start] == '0')) return std::nullopt;
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (digits() == 0) return std::nullopt;
    }
    bool negative_exponent = false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            negative_exponent = token[i++] == '-';
        if (digits() == 0) return std::nullopt;
    }
    if (i != token.size()) return std::nullopt;
    double d = 0.0;
    const auto res = std::from_chars(token.data(), token.data() + token.size(), d);
    if (res.ec == std::errc::result_out_of_range) {
        const bool zero_mantissa = token.find_first_of("123456789") > token.find_first_of("eE");
        if (!negative_exponent && !zero_mantissa) return std::nullopt;
        return token[0] == '-' ? -0.0 : 0.0;
    }
    if (res.ec != std::errc() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Whether a member name as written in the text is `name`, which has no quote or backslash. Reads
// no further than the name's closing quote.
bool written_as(const od::raw_json_string& raw, std::string_view name) {
    const char* r = raw.raw();
    for (std::size_t i = 0; i < name.size(); ++i)
        if (r[i] != name[i]) return false;
    return r[name.size()] == '"';
}

// Converts to the compact record, so that the list can build it in place: a record built
// aside and moved in is read back right after its members were written, which stalls.
struct CompactRecord {
    const Pending& p;
    operator MacroEvent() const {
        switch (p.type) {
            case EventType::MouseClick:
                return MacroEvent::click(p.time, p.ints[members::kX.slot], p.ints[members::kY.slot],
                                         std::string(p.text), p.pressed);
            case EventType::MouseScroll:
                return MacroEvent::scroll(p.time, p.ints[members::kX.slot],
                                          p.ints[members::kY.slot], p.ints[members::kDx.slot],
                                          p.ints[members::kDy.slot]);
            case EventType::MouseMove:
                return MacroEvent::move(p.time, p.ints[members::kX.slot], p.ints[members::kY.slot]);
            default:
                return MacroEvent::key(p.type, p.time, std::string(p.text));
        }
    }
};

class SimdReader {
public:
    SimdReader(std::string_view text, std::size_t capacity, FileProgress* progress)
        : text_(text), capacity_(capacity), progress_(progress) {}

    EventList run() {
        if (capacity_ < text_.size() + simdjson::SIMDJSON_PADDING) {
            copy_ = simdjson::padded_string(text_);
            text_ = std::string_view(copy_.data(), copy_.size());
            capacity_ = copy_.size() + simdjson::SIMDJSON_PADDING;
        }
        check(parser_.allocate(text_.size()));
        check(parser_.iterate(simdjson::padded_string_view(text_.data(), text_.size(), capacity_))
                  .get(doc_));
        od::json_type type;
        check(doc_.type().get(type));
        std::optional<EventList> list;
        if (type == od::json_type::array) {
            od::array arr;
            check(doc_.get_array().get(arr));
            list = read_list(arr, 1);
        } else if (type == od::json_type::object) {
            od::object obj;
            check(doc_.get_object().get(obj));
            for (auto field_result : obj) {
                od::field field;
                check(std::move(field_result).get(field));
                std::string_view key;
                check(field.unescaped_key().get(key));
                od::value v = field.value();
                if (key == "events") {
                    od::json_type vt;
                    check(v.type().get(vt));
                    if (vt != od::json_type::array) throw no_event_list_error();
                    od::array arr;
                    check(v.get_array().get(arr));
                    list = read_list(arr, 2);  // a later "events" replaces an earlier one
                } else {
                    skip(v, 2);
                }
            }
        } else {
            throw no_event_list_error();
        }
        const char* rest = nullptr;
        if (doc_.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
            fail(simdjson::TRAILING_CONTENT);
        if (!list) throw no_event_list_error();
        return std::move(*list);
    }

private:
    void check(simdjson::error_code e) {
        if (e != simdjson::SUCCESS) fail(e);
    }

    [[noreturn]] void fail(simdjson::error_code e) {
        if (e == simdjson::UTF8_ERROR) throw invalid_utf8_error();
        if (e == simdjson::EMPTY) throw not_json_error(kCauseEmpty);
        // Errors found before the walk began (an unclosed string, say) have no place.
        // simdjson reports text after the document as an unclosed list: tell them apart.
        if (e == simdjson::INCOMPLETE_ARRAY_OR_OBJECT) fail_structure();
        if (!started_) throw not_json_error(cause_of(e));
        const char* at = nullptr;
        std::size_t offset = text_.size();
        if (doc_.current_location().get(at) == simdjson::SUCCESS && at >= text_.data() &&
            at <= text_.data() + text_.size())
            offset = static_cast<std::size_t>(at - text_.data());
        throw not_json_error_at(cause_of(e), text_, offset);
    }

    // Finds where the brackets go wrong: text after the root closes, a closer that does not
    // match, or the end of the text with lists or objects still open.
    [[noreturn]] void fail_structure() {
        std::string closers;
        bool in_string = false;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            if (in_string) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    in_string = false;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (closers.empty() && i > 0 && text_.find_first_not_of(" \t\n\r") < i)
                throw not_json_error_at(kCauseTrailing, text_, i);
            if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                closers += c == '[' ? ']' : '}';
            } else if (c == ']' || c == '}') {
                if (closers.empty() || closers.back() != c)
                    throw not_json_error_at(kCauseUnexpected, text_, i);
                closers.pop_back();
            }
        }
        throw not_json_error_at(kCauseTruncated, text_, text_.size());
    }

    EventList read_list(od::array& arr, int depth) {
        EventList list;
        // Counting first costs a quick pass and spares the vector's regrowth.
        std::size_t count = 0;
        if (arr.count_elements().get(count) == simdjson::SUCCESS) list.reserve(count);
        // The records' pages are mapped in ahead of the walk that fills them.
        const PagePrefetcher prefetch(list.data(), list.capacity() * sizeof(MacroEvent));
        for (auto element_result : arr) {
            check(element_result.error());
            // Used in place, like the objects and members below: copying them out reads back
            // wider than was just written, which stalls the processor.
            od::value&& v = std::move(element_result).value_unsafe();
            od::json_type t;
            check(v.type().get(t));
            if (t != od::json_type::object) throw not_an_object_error(list.size() + 1);
            if (depth + 1 > kMaxJsonDepth) fail(simdjson::DEPTH_ERROR);
            auto obj_result = v.get_object();
            check(obj_result.error());
            od::object&& obj = std::move(obj_result).value_unsafe();
            read_record(obj, depth + 1, list);
            if (progress_ && list.size() % FileProgress::kEvery == 0)
                progress_->report(FileProgress::kBytesRead, 1.0, list.size(), count);
        }
        return list;
    }

    // Appends the record, built compactly while its members come in the usual order with the
    // usual kinds; at the first that does not, it switches to the full member list.
    void read_record(od::object& obj, int depth, EventList& list) {
        Pending p;
        std::optional<Json> full;
        std::size_t index = 0;
        std::span<const RecordMember> names = compact_layout(EventType::Other);
        for (auto field_result : obj) {
            check(field_result.error());
            od::field&& field = std::move(field_result).value_unsafe();
            std::string_view key;
            bool expected = false;  // the next member of the compact layout
            // The expected name written without escapes is known without unescaping it.
            if (!full && index < names.size() && written_as(field.key(), names[index].name)) {
                key = names[index].name;
                expected = true;
            } else {
                check(field.unescaped_key().get(key));
                expected = !full && index < names.size() && key == names[index].name;
            }
            od::value& v = field.value();
            if (!full) {
                std::optional<Json> consumed;
                if (expected && take_compact(names[index], v, p, consumed)) {
                    ++index;
                    if (index == 1) names = compact_layout(p.type);
                    continue;
                }
                full = pending_json(p, names, index);
                (*full)[std::string(key)] = consumed ? std::move(*consumed) : convert(v, depth + 1);
                continue;
            }
            (*full)[std::string(key)] = convert(v, depth + 1);
        }
        if (!full && (index != names.size() || p.type == EventType::Other))
            full = pending_json(p, names, index);
        if (full) {
            list.push_back(MacroEvent::from_json(std::move(*full)));
            check_record(list.back(), list.size());
        } else {
            // Built in the list's storage; it has every member its type needs.
            list.emplace_back(CompactRecord{p});
        }
    }

    // Reads one member into the compact form when its kind fits. Returns false when it does
    // not; `consumed` then holds the value if it had to be read to tell.
    bool take_compact(const RecordMember& member, od::value& v, Pending& p,
                      std::optional<Json>& consumed) {
        od::json_type t;
        check(v.type().get(t));
        switch (member.kind) {
            case MemberKind::Type: {
                if (t != od::json_type::string) return false;
                const std::string_view s = string_value(v);
                p.type = event_type_from_name(s);
                if (p.type == EventType::Other) {
                    consumed = Json(std::string(s));
                    return false;
                }
                return true;
            }
            case MemberKind::Real: {
                if (t != od::json_type::number) return false;
                od::number_type nt;
                check(v.get_number_type().get(nt));
                if (nt != od::number_type::floating_point_number) return false;
                p.time = real(v);
                return true;
            }
            case MemberKind::Text:
                if (t != od::json_type::string) return false;
                p.text = string_value(v);
                return true;
            case MemberKind::Truth:
                if (t != od::json_type::boolean) return false;
                check(v.get_bool().get(p.pressed));
                return true;
            case MemberKind::Picture:  // never compact
            case MemberKind::Place:
                return false;
            case MemberKind::Integer:
                break;
        }
        if (t != od::json_type::number) return false;
        od::number_type nt;
        check(v.get_number_type().get(nt));
        if (nt != od::number_type::signed_integer) return false;
        std::int64_t i = 0;
        if (v.get_int64().get(i) != simdjson::SUCCESS) {
            consumed = number(v);  // beyond 64 bits
            return false;
        }
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max()) {
            consumed = Json(i);
            return false;
        }
        p.ints[member.slot] = static_cast<std::int32_t>(i);
        return true;
    }

    // A string value; one without escapes is taken from the text as it stands, sparing the copy
    // into the parser's buffer.
    std::string_view string_value(od::value& v) {
        const std::string_view token = v.raw_json_token();  // the quotes and any blanks after
        const std::size_t close = token.rfind('"');
        if (close > 0 && close != std::string_view::npos) {
            const std::string_view raw = token.substr(1, close - 1);
            if (raw.find('\\') == std::string_view::npos) {
                od::raw_json_string consumed;
                check(v.get_raw_json_string().get(consumed));
                return raw;
            }
        }
        std::string_view s;
        check(v.get_string().get(s));
        return s;
    }

    // The first `count` members already taken compactly, as JSON.
    static Json pending_json(const Pending& p, std::span<const RecordMember> names,
                             std::size_t count) {
        Json j = Json::object();
        for (const RecordMember& m : names.first(count)) {
            Json& slot = j[std::string(m.name)];
            switch (m.kind) {
                case MemberKind::Type:
                    slot = std::string(event_type_name(p.type));
                    break;
                case MemberKind::Real:
                    slot = p.time;
                    break;
                case MemberKind::Integer:
                    slot = static_cast<std::int64_t>(p.ints[m.slot]);
                    break;
                case MemberKind::Text:
                    slot = std::string(p.text);
                    break;
                case MemberKind::Truth:
                    slot = p.pressed;
                    break;
                case MemberKind::Picture:  // never compact
                case MemberKind::Place:
                    break;
            }
        }
        return j;
    }

    // Integers beyond 64 bits keep their digits (the record check refuses them where a number is
    // read). Beyond a double's range both readers refuse them.
    Json number(od::value& v) {
        od::number_type nt;
        check(v.get_number_type().get(nt));
        if (nt == od::number_type::signed_integer) {
            std::int64_t i;
            if (v.get_int64().get(i) == simdjson::SUCCESS) return Json(i);
        } else if (nt == od::number_type::unsigned_integer) {
            std::uint64_t u;
            if (v.get_uint64().get(u) == simdjson::SUCCESS) return Json(u);
        }
        std::string_view token = v.raw_json_token();
        token = token.substr(0, token.find_last_not_of(" \t\r\n") + 1);
        if (is_integer_literal(token) && strict_real(token)) return wide_integer(token);
        return Json(real(v));
    }

    // simdjson 3.0 misreads some reals with more than 19 digits (-0.123456789012354775809 came
    // out ten times smaller): those are converted again by the standard library.
    double real(od::value& v) {
        const std::string_view token = v.raw_json_token();
        double d;
        if (const auto e = v.get_double().get(d); e != simdjson::SUCCESS) {
            // simdjson also refuses zero with a huge exponent (0E3456734567890), which is 0.
            const auto slow = strict_real(token);
            if (!slow) fail(e);
            return *slow;
        }
        std::size_t digits = 0;
        if (token.size() > 19) {
            for (char c : token) {
                if (c >= '0' && c <= '9')
                    ++digits;
                else if (c == 'e' || c == 'E' || c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
                         c == ',' || c == ']' || c == '}')
                    break;
            }
        }
        if (digits > 19) {
            double exact;
            const auto res = std::from_chars(token.data(), token.data() + token.size(), exact);
            if (res.ec == std::errc()) d = exact;
        }
        if (!std::isfinite(d)) fail(simdjson::NUMBER_ERROR);
        return d;
    }

    // `depth` counts the containers open around the value, itself included if it is one.
    Json convert(od::value& v, int depth) {
        od::json_type t;
        check(v.type().get(t));
        switch (t) {
            case od::json_type::object: {
                if (depth > kMaxJsonDepth) throw not_json_error(kCauseTooDeep);
                od::object obj;
                check(v.get_object().get(obj));
                Json j = Json::object();
                for (auto field_result : obj) {
                    od::field field;
                    check(std::move(field_result).get(field));
                    std::string_view key;
                    check(field.unescaped_key().get(key));
                    od::value member = field.value();
                    j[std::string(key)] = convert(member, depth + 1);
                }
                return j;
            }
            case od::json_type::array: {
                if (depth > kMaxJsonDepth) throw not_json_error(kCauseTooDeep);
                od::array arr;
                check(v.get_array().get(arr));
                Json j = Json::array();
                for (auto element_result : arr) {
                    od::value element;
                    check(std::move(element_result).get(element));
                    j.push_back(convert(element, depth + 1));
                }
                return j;
            }
            case od::json_type::number:
                return number(v);
            case od::json_type::string: {
                std::string_view s;
                check(v.get_string().get(s));
                return Json(std::string(s));
            }
            case od::json_type::boolean: {
                bool b;
                check(v.get_bool().get(b));
                return Json(b);
            }
            case od::json_type::null: {
                bool is_null = false;
                check(v.is_null().get(is_null));
                if (!is_null) fail(simdjson::N_ATOM_ERROR);
                return Json(nullptr);
            }
        }
        fail(simdjson::TAPE_ERROR);
    }

    // A member that is not read still has to be valid JSON.
    void skip(od::value& v, int depth) {
        od::json_type t;
        check(v.type().get(t));
        switch (t) {
            case od::json_type::object: {
                if (depth > kMaxJsonDepth) throw not_json_error(kCauseTooDeep);
                od::object obj;
                check(v.get_object().get(obj));
                for (auto field_result : obj) {
                    od::field field;
                    check(std::move(field_result).get(field));
                    std::string_view key;
                    check(field.unescaped_key().get(key));
                    od::value member = field.value();
                    skip(member, depth + 1);
                }
                return;
            }
            case od::json_type::array: {
                if (depth > kMaxJsonDepth) throw not_json_error(kCauseTooDeep);
                od::array arr;
                check(v.get_array().get(arr));
                for (auto element_result : arr) {
                    od::value element;
                    check(std::move(element_result).get(element));
                    skip(element, depth + 1);
                }
                return;
            }
            default:
                (void)convert(v, depth);
        }
    }

    std::string_view text_;
    std::size_t capacity_;
    FileProgress* progress_;
    simdjson::padded_string copy_;
    od::parser parser_;
    od::document doc_;
    bool started_ = false;
};

}  // namespace

EventList read_events_simdjson(std::string_view text, std::size_t capacity,
                               FileProgress* progress) {
    return SimdReader(text, capacity, progress).run();
}

}  // namespace vo
