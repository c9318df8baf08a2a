#pragma once

#include <cstddef>

#include "document/row_ranges.h"

namespace vo {

// Told by the document what each change did, once it is done (the timeline already holds the
// new state). Positions are those of the list: removed rows as they stood before the removal,
// every other position as it stands afterwards. A change may be told as several calls; a list
// that needs telling in too many pieces is told as a reset.
class DocumentObserver {
public:
    // These rows are new.
    virtual void rows_inserted(const RowRanges& rows) = 0;
    // These rows are gone.
    virtual void rows_removed(const RowRanges& rows) = 0;
    // Rows [first, last) hold other records now (an edit, a move, a sort); their number stays.
    virtual void rows_changed(std::size_t first, std::size_t last) = 0;
    // Another list altogether: an opened file, a new macro, a clear, a recording.
    virtual void list_reset() = 0;
    // Whether there are unsaved changes, or which file the document belongs to, may have changed.
    virtual void state_changed() = 0;

protected:
    ~DocumentObserver() = default;
};

}  // namespace vo
