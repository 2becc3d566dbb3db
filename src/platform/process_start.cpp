// What the process sets up once at start, in order, over the OS calls of
// the pieces concerned.
#include "platform/os_base.h"
#include "platform/platform.h"
#include "platform/process_start_os.h"

namespace platform {

void init_process() {
    os::open_closed_standard_streams();
    os::report_failed_writes();
    os::take_charge_of_children();
    os::set_up_console();
    os::catch_interrupts();
}

}  // namespace platform
