#pragma once
#include <stdexcept>
#include <string>

namespace talvo {

// A failed plug-in operation. what() is the text the user is shown ("File not found", ...).
class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure whose text is a whole sentence of the file access's own, in the user's language
// (FileApi::describe), to be shown as it is.
class ExplainedError : public PluginError {
public:
    using PluginError::PluginError;
};

// The user's text for an operating system error number (an errno value, on Windows a
// GetLastError() value): the common causes by name, any other as "I/O error N".
std::string describeSystemError(int error);

class FileApi;
// Throws the failure of a call of `api` that answered `error`: the file access's own sentence
// (FileApi::describe) where it has one, else the system's text.
[[noreturn]] void throwFileError(FileApi& api, int error);

// The texts of the common system errors, on every system.
inline constexpr const char* kFileNotFoundText = "File not found";
inline constexpr const char* kInvalidFilenameText = "Invalid filename";
inline constexpr const char* kTooManyOpenFilesText = "Too many open files";
inline constexpr const char* kAccessDeniedText = "File access denied";
inline constexpr const char* kDiskFullText = "Disk full";
// A folder, a pipe or a device where a file was expected (FileApi::notRegularFile()).
inline constexpr const char* kNotRegularFileText = "Not a regular file";

// Texts for failures that carry no error number (a short write is reported as kDiskFullText).
inline constexpr const char* kReadBeyondEndText = "Read beyond end of file";
inline constexpr const char* kTooShortText = "File too short to be a Talvo plug-in";

}  // namespace talvo
