// Interrupts in the browser (see interrupts.h): there are none. A run is
// ended only by closing the page, which takes its files with it.
#include "interrupts.h"

namespace platform {

void prepare_signals() {}

interrupts_held::interrupts_held() = default;
interrupts_held::~interrupts_held() = default;

void remove_on_interrupt(const std::string&) {}
void forget_on_interrupt() {}

}  // namespace platform
