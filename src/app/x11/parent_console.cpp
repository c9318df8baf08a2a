#include "app/parent_console.h"

namespace vo {

void attach_parent_console() {}

}  // namespace vo
