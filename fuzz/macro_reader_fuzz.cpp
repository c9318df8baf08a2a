// Feeds arbitrary bytes to both macro readers. Neither may crash; both must accept the same
// documents, build the same records and refuse the others with the same words; what they accept
// must write and read back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "storage/macro_file.h"
#include "storage/macro_reader.h"

namespace {

struct Outcome {
    bool accepted = false;
    std::string text;  // the document written back, or the error
};

Outcome run(std::string_view input, vo::MacroReaderKind kind) {
    try {
        return {true, vo::macro_document_text(vo::parse_macro_text(input, input.size(), kind))};
    } catch (const vo::MacroFileError& e) {
        return {false, e.what()};
    }
}

[[noreturn]] void mismatch(const char* what, const Outcome& a, const Outcome& b) {
    std::fprintf(stderr, "%s\n--- simdjson (%d):\n%s\n--- sax (%d):\n%s\n", what, a.accepted,
                 a.text.c_str(), b.accepted, b.text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Outcome sax = run(input, vo::MacroReaderKind::Sax);
    if (vo::macro_reader_available(vo::MacroReaderKind::Simdjson)) {
        const Outcome fast = run(input, vo::MacroReaderKind::Simdjson);
        if (fast.accepted != sax.accepted) mismatch("readers disagree on acceptance", fast, sax);
        if (fast.accepted && fast.text != sax.text)
            mismatch("readers built different records", fast, sax);
        if (!fast.accepted && fast.text != sax.text)
            mismatch("readers refuse with different words", fast, sax);
    }
    if (sax.accepted) {
        const Outcome again = run(sax.text, vo::MacroReaderKind::Sax);
        if (!again.accepted || again.text != sax.text)
            mismatch("written document does not read back", sax, again);
    }
    return 0;
}
