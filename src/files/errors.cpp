/*
 * Turns an error number into text by searching a small table, with one general text for a number
 * that is not in it. genericErrorMessage puts no space before the number: 53 gives "Error53", a
 * line break and "File not found".
 */
#include "errors.h"

namespace tamsel {

namespace {

struct Description {
    int number;
    const char *text;
};

constexpr Description descriptions[] = {
    {error::overflow, "Overflow"},
    {error::badFileName, "Bad file name or number"},
    {error::fileNotFound, "File not found"},
    {error::pastEndOfFile, "Input past end of file"},
    {error::permissionDenied, "Permission denied"},
    {error::pathFileAccess, "Path/File access error"},
    {error::pathNotFound, "Path not found"},
};

} // namespace

std::string errorDescription(int number)
{
    for (const Description &d : descriptions) {
        if (d.number == number)
            return d.text;
    }
    return "Application-defined or object-defined error";
}

std::string genericErrorMessage(int number)
{
    return "Error" + std::to_string(number) + "\r\n" + errorDescription(number);
}

} // namespace tamsel
