// Interrupts in the browser (see interrupts.h): there are none. A run is
// ended only by closing the page, which takes its files with it.
#include "interrupts.h"

namespace platform {

void prepare_signals() {}  // no file size signal here

interrupts_held::interrupts_held() {}  // nothing to hold: no signal comes
interrupts_held::~interrupts_held() {}

void remove_on_interrupt(const std::string&) {}
void forget_on_interrupt() {}

}  // namespace platform
