// Windows: the process's start-up settings. OS calls only.
#include "platform/process_start_os.h"

namespace platform::os {

void open_closed_standard_streams() {}  // a missing handle is no number a file could take

void report_failed_writes() {}  // a failed write is an error code here, never a signal

}  // namespace platform::os
