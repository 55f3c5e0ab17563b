#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace elev::testing {

// The user and group "nobody" on Debian: they own nothing the tests make.
inline constexpr unsigned kNobodyId = 65534;

// While it lives, the calling thread reaches files as the user nobody, so that file
// permissions bind it even when the tests run as the superuser (who may write any file).
// Only the superuser can switch; permissionsBind() tells whether they now bind the thread
// (always for an ordinary user).
class UnprivilegedFileAccess {
  public:
    UnprivilegedFileAccess() {
        if (::geteuid() != 0) {
            bind_ = true;
            return;
        }
        ::setfsgid(kNobodyId);
        ::setfsuid(kNobodyId);
        // setfsuid answers with the previous id, so a second call tells the current one.
        bind_ = unsigned(::setfsuid(kNobodyId)) == kNobodyId;
    }
    ~UnprivilegedFileAccess() {
        if (::geteuid() != 0)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

    bool permissionsBind() const { return bind_; }

  private:
    bool bind_ = false;
};

} // namespace elev::testing
