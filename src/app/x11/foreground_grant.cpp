#include "app/foreground_grant.h"

namespace vo {

void grant_foreground(qint64) {}

}  // namespace vo
