#include "errors.h"

namespace tamsel {

std::string errorDescription(int number)
{
    switch (number) {
    case error::overflow:
        return "Overflow";
    case error::badFileName:
        return "Bad file name or number";
    case error::fileNotFound:
        return "File not found";
    case error::pastEndOfFile:
        return "Input past end of file";
    case error::permissionDenied:
        return "Permission denied";
    case error::pathFileAccess:
        return "Path/File access error";
    case error::pathNotFound:
        return "Path not found";
    default:
        return "Application-defined or object-defined error";
    }
}

std::string genericErrorMessage(int number)
{
    return "Error" + std::to_string(number) + "\r\n" + errorDescription(number);
}

} // namespace tamsel
