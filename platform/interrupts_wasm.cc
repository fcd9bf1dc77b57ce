// Interrupts in the browser (see interrupts.h): there are none. A run is
// ended only by closing the page, which takes its files with it.
#include <sys/stat.h>

#include "interrupts.h"

namespace platform {

// Called first by each tool's main, so the one place a run is set up: no
// signal needs it, but Emscripten starts with a umask of 0777, under which a
// new file (quor's new library) would be made with no permission at all and
// could not be read back. A run makes its files as a usual shell (022) would.
void prepare_signals() { umask(022); }

interrupts_held::interrupts_held() {}  // nothing to hold: no signal comes
interrupts_held::~interrupts_held() {}

void remove_on_interrupt(const std::string&) {}
void forget_on_interrupt() {}

}  // namespace platform
