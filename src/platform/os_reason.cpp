#include "platform/os_reason.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Every errno value that a file, a run, the console or the opener can give
// back here; strerror in the C locale would say it in English.
constexpr std::array reasons = std::to_array<std::pair<int, const char*>>({
    {ENOENT, "没有那个文件或目录"},
    {EACCES, "权限不够"},
    {EPERM, "不允许的操作"},
    {EISDIR, "是一个目录"},
    {ENOTDIR, "路径中有一项不是目录"},
    {ENOSPC, "磁盘空间不足"},
    {EROFS, "只读文件系统"},
    {EEXIST, "文件已存在"},
    {EBUSY, "设备或资源忙"},
    {ETXTBSY, "文件正在被写入或执行，无法使用"},
    {ENOEXEC, "不是可以执行的程序格式"},
    {EMFILE, "本进程打开的文件太多"},
    {ENFILE, "系统打开的文件太多"},
    {EINTR, "操作被信号打断"},
    {EIO, "输入输出错误"},
    {ENAMETOOLONG, "文件名太长"},
    {ELOOP, "符号链接层数过多"},
    {EAGAIN, "资源暂时不可用"},
    {ENXIO, "没有那个设备或地址"},
    {ENODEV, "没有那个设备"},
    {EFBIG, "文件太大"},
    {EPIPE, "管道的另一端已关闭"},
    {ENOMEM, "内存不足"},
    {EINVAL, "参数无效"},
    {EBADF, "文件描述符无效"},
    {ESPIPE, "不能在其中定位"},
    {E2BIG, "参数列表过长"},
    {EXDEV, "不能跨文件系统操作"},
    {EDQUOT, "超出磁盘配额"},
    {ENOTTY, "不是终端"},
    {ECHILD, "没有子进程"},
    {ESRCH, "没有那个进程"},
    {EOVERFLOW, "数值太大，超出数据类型的范围"},
});

}  // namespace

std::string os_reason(int error) {
    // EWOULDBLOCK is EAGAIN on every system that this builds for.
    const auto* found = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == error; });
    if (found != reasons.end()) return found->second;
    return std::strerror(error);
}

}  // namespace platform
