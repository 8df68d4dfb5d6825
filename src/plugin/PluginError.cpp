#include "PluginError.h"

#include <cerrno>

namespace talvo {

std::string describeSystemError(int error) {
    switch (error) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
#ifdef ELOOP
    case ELOOP:
#endif
        return kInvalidFilenameText;
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return "File access denied";
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return kDiskFullText;
    default:
        return "I/O error " + std::to_string(error);
    }
}

}  // namespace talvo
