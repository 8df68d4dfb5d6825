#include "PluginError.h"

#include "FileApi.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace talvo {

#ifdef _WIN32

// On Windows the numbers come from Windows' own file API (GetLastError()).
std::string describeSystemError(int error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return kFileNotFoundText;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return kInvalidFilenameText;
    case ERROR_TOO_MANY_OPEN_FILES:
        return kTooManyOpenFilesText;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return kAccessDeniedText;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return kDiskFullText;
    case ERROR_BAD_FILE_TYPE:
        return kNotRegularFileText;
    default:
        return "I/O error " + std::to_string(error);
    }
}

#else

std::string describeSystemError(int error) {
    switch (error) {
    case ENOENT:
        return kFileNotFoundText;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
#ifdef ELOOP
    case ELOOP:
#endif
        return kInvalidFilenameText;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFilesText;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return kAccessDeniedText;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return kDiskFullText;
    case ENODEV:
        return kNotRegularFileText;
    default:
        return "I/O error " + std::to_string(error);
    }
}

#endif

void throwFileError(FileApi& api, int error) {
    const std::string described = api.describe(error);
    if (!described.empty()) throw ExplainedError(described);
    throw PluginError(describeSystemError(error));
}

}  // namespace talvo
