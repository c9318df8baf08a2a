#include "model/options.h"

#include <string>

#include "model/option_table.h"

namespace vo {

Options::Options() {
    for (const OptionSpec& spec : OPTION_TABLE) {
        if (spec.kind == OptionKind::Boolean)
            (this->*spec.boolean).set(spec.default_on);
        else
            (this->*spec.number).set_text(std::string(spec.default_text));
    }
}

}  // namespace vo
