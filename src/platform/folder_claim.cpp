// The working folder claimed for one series at a time, and the report when
// another holds it, written once over folder_claim_os.h.
#include <string>

#include "platform/folder_claim_os.h"
#include "platform/internal.h"
#include "platform/platform.h"

namespace platform {

void claim_working_directory() {
    os::Error error;
    if (os::claim_directory(error) != os::Claim::taken) return;  // unguarded: the series doesn't depend on it
    throw Failure("此文件夹中已有另一个 r15loop 在运行，同一文件夹一次只能进行一个循环，本次未做任何事（锁定文件夹：" +
                  (error ? reason_words(*error) : std::string()) + "）");
}

}  // namespace platform
