#include "storage/sax_macro_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "model/wide_integer.h"
#include "storage/record_rules.h"

namespace vo {
namespace {

class MacroSax {
public:
    explicit MacroSax(std::string_view text) : text_(text) {}

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool v) { return scalar(Json(v)); }
    bool number_integer(std::int64_t v) { return scalar(Json(v)); }
    bool number_unsigned(std::uint64_t v) {
        // Signed where it fits, as the other reader does.
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return scalar(Json(static_cast<std::int64_t>(v)));
        return scalar(Json(v));
    }
    // Also integers beyond 64 bits: they arrive here, as reals, with their text. Their digits
    // are kept (the record check refuses them where a number is read).
    bool number_float(double v, const std::string& text) {
        if (is_integer_literal(text)) return scalar(wide_integer(text));
        if (!std::isfinite(v)) return fail(not_json_error(kCauseBadNumber));
        return scalar(Json(v));
    }
    bool string(std::string& v) { return scalar(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail(not_json_error(kCauseUnexpected)); }

    bool start_object(std::size_t) {
        if (!enter()) return false;
        if (depth_ == 1) {  // the root: an object whose "events" is the list
            root_object_ = true;
            return true;
        }
        if (in_record()) return open(Json::object());
        if (at_events_level()) {
            stack_.clear();
            record_ = Json::object();
            stack_.push_back(&record_);
            return true;
        }
        return skip_or_shape();
    }

    bool key(std::string& k) {
        if (in_record()) {
            Json& obj = *stack_.back();
            member_ = &obj[k];
            return true;
        }
        if (root_object_ && depth_ == 1) next_is_events_ = k == "events";
        return true;
    }

    bool end_object() {
        if (in_record()) {
            stack_.pop_back();
            if (stack_.empty()) {
                MacroEvent event = MacroEvent::from_json(std::move(record_));
                record_ = Json();
                const std::size_t number = list_->size() + 1;
                try {
                    check_record(event, number);
                } catch (MacroFileError& e) {
                    return fail(std::move(e));
                }
                list_->push_back(std::move(event));
            }
        }
        --depth_;
        return true;
    }

    bool start_array(std::size_t) {
        if (!enter()) return false;
        if (depth_ == 1) {  // the root is the list itself
            begin_events();
            return true;
        }
        if (in_record()) return open(Json::array());
        if (at_events_level()) return fail(not_an_object_error(list_->size() + 1));
        if (root_object_ && depth_ == 2 && next_is_events_) {
            begin_events();
            return true;
        }
        return true;  // inside a member that is not read
    }

    bool end_array() {
        if (in_record()) {
            stack_.pop_back();
        } else if (events_depth_ == depth_) {
            events_depth_ = 0;
        }
        --depth_;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) {
        const std::string what = ex.what();
        std::string_view cause = kCauseUnexpected;
        if (what.find("unexpected end of input") != std::string::npos)
            cause = kCauseTruncated;
        else if (what.find("expected end of input") != std::string::npos)
            cause = kCauseTrailing;
        else if (last_token.size() > 0 && (last_token[0] == '"'))
            cause = kCauseBadString;
        else if (last_token.size() > 0 &&
                 (last_token[0] == '-' || (last_token[0] >= '0' && last_token[0] <= '9')))
            cause = kCauseBadNumber;
        const std::size_t offset = position > 0 ? position - 1 : 0;
        if (!error_) error_ = not_json_error_at(cause, text_, offset);
        return false;
    }

    // After a parse that succeeded.
    EventList take() {
        if (!list_) throw no_event_list_error();
        return std::move(*list_);
    }
    std::optional<MacroFileError>& error() { return error_; }

private:
    bool in_record() const { return !stack_.empty(); }
    bool at_events_level() const { return events_depth_ != 0 && depth_ == events_depth_ + 1; }

    bool enter() {
        if (++depth_ > kMaxJsonDepth) return fail(not_json_error(kCauseTooDeep));
        return true;
    }

    void begin_events() {
        list_.emplace();
        events_depth_ = depth_;
    }

    // A value where neither a record nor the list may stand.
    bool skip_or_shape() {
        if (root_object_ && depth_ == 2 && next_is_events_) return fail(no_event_list_error());
        return true;
    }

    bool open(Json container) {
        Json* slot = place(std::move(container));
        stack_.push_back(slot);
        return true;
    }

    Json* place(Json v) {
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        *member_ = std::move(v);
        return member_;
    }

    bool scalar(Json v) {
        if (in_record()) {
            place(std::move(v));
            return true;
        }
        if (depth_ == 0) return fail(no_event_list_error());
        if (events_depth_ != 0 && depth_ == events_depth_)
            return fail(not_an_object_error(list_->size() + 1));
        if (root_object_ && depth_ == 1 && next_is_events_) return fail(no_event_list_error());
        return true;
    }

    bool fail(MacroFileError e) {
        if (!error_) error_ = std::move(e);
        return false;
    }

    std::string_view text_;
    int depth_ = 0;
    int events_depth_ = 0;  // depth of the open events list, 0 when none is open
    bool root_object_ = false;
    bool next_is_events_ = false;
    std::optional<EventList> list_;
    Json record_;
    std::vector<Json*> stack_;
    Json* member_ = nullptr;
    std::optional<MacroFileError> error_;
};

}  // namespace

EventList read_events_sax(std::string_view text) {
    MacroSax sax(text);
    const bool ok =
        Json::sax_parse(text.begin(), text.end(), &sax, Json::input_format_t::json, true, false);
    if (!ok) {
        if (sax.error()) throw std::move(*sax.error());
        throw not_json_error(kCauseUnexpected);
    }
    return sax.take();
}

}  // namespace vo
