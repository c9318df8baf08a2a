#pragma once

namespace vo {

// Lets the start-up trace reach the terminal the program was started from. On Windows the
// program has no console of its own (it is a GUI program): when its output is not redirected it
// borrows its parent's console, if there is one, and writes UTF-8 to it. Elsewhere the standard
// output already is the terminal.
void attach_parent_console();

}  // namespace vo
