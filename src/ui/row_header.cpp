#include "ui/row_header.h"

namespace vo::ui {

RowHeader::RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

void RowHeader::reset() {
    const int old_count = count();
    const int new_count = model() ? model()->rowCount(rootIndex()) : 0;
    if (new_count <= 0 || new_count >= old_count || sectionsHidden()) {
        QHeaderView::reset();
        return;
    }
    // What QHeaderView::reset() does for a shorter list, less the walk over the rows that stay
    // (it only carries their hidden state over, and there is none).
    QAbstractItemView::reset();
    initializeSections(new_count - 1, new_count - 1);
}

}  // namespace vo::ui
