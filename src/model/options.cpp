#include "model/options.h"

#include <string>

#include "model/option_table.h"

namespace vo {

Options::Options() {
    for (const OptionRow& setting : OPTION_TABLE) {
        if (setting.kind == OptionKind::Boolean)
            (this->*setting.boolean).set(setting.default_on);
        else
            (this->*setting.number).set_text(std::string(setting.default_text));
    }
}

}  // namespace vo
