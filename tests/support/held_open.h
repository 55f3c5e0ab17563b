#pragma once

#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace elev::testing {

#if defined(__x86_64__)
inline constexpr unsigned kSystemCallArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kSystemCallArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr unsigned kSystemCallArch = 0;
#endif

// Runs work on a thread of its own and holds that thread's first open of a file until
// meanwhile has run on the calling thread, so that a test can change what a path names
// between a look at it and its open, every time in the same order. The system stops the
// opens by a filter that only the work's thread carries and that ends with it. False when
// no open was held: the system offers no such filter (work has then not run), or work
// opened nothing.
inline bool RunHoldingTheFirstOpen(const std::function<void()>& work,
                                   const std::function<void()>& meanwhile) {
    if (kSystemCallArch == 0)
        return false;
    int listener = -1;
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return false;
    std::thread worker([&] {
        sock_filter code[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSystemCallArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
            listener = int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                     SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        const char go = 1;
        (void)!::write(ready[1], &go, 1);
        if (listener >= 0)
            work();
    });
    char go = 0;
    (void)!::read(ready[0], &go, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (listener < 0) {
        worker.join();
        return false;
    }
    // Every open of the work's thread waits here for its go-ahead; once that thread is gone
    // the listener hangs up.
    bool first = true;
    for (;;) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 || !(p.revents & POLLIN))
            break;
        seccomp_notif request{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0)
            continue;
        if (first) {
            meanwhile();
            first = false;
        }
        seccomp_notif_resp response{};
        response.id = request.id;
        response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
    }
    worker.join();
    ::close(listener);
    return !first;
}

} // namespace elev::testing
