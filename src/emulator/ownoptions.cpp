/*
 * Reads the wx build's own options from the vbam.ini beside the settings file. findOwnOptions
 * derives the path, reads the file and passes its bytes to readOwnOptions, which starts from the
 * shipped defaults and overwrites only what a valid line gives.
 */
#include "ownoptions.h"

#include "files/errors.h"
#include "files/wholefile.h"
#include "settingsfile/lines.h"
#include "settingsfile/settingline.h"

namespace tamsel {

namespace {

bool isHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

} // namespace

OwnOptions readOwnOptions(std::string_view vbamIni)
{
    OwnOptions options;
    bool inPreferences = false;
    LineCursor cursor(vbamIni);
    std::string_view line;
    while (cursor.next(line)) {
        line = trimBlanks(line);
        if (isHeader(line)) {
            // Any other header ends the group, and lines before the first header are outside it.
            // The comparison is exact, letter case included.
            inPreferences = line == "[preferences]";
            continue;
        }
        if (!inPreferences)
            continue;
        const std::optional<SettingLine> setting = readSettingLine(line);
        if (!setting)
            continue;
        const std::optional<int> value = readInteger(setting->value);
        if (!value)
            continue;
        // A value out of range leaves the earlier one standing: saveType=7 keeps the default 0,
        // and after saveType=3 it keeps 3. Of several valid lines the last wins.
        if (setting->key == "saveType" && *value >= 0 && *value <= 5)
            options.saveType = *value;
        else if (setting->key == "flashSize" && (*value == 0 || *value == 1))
            options.flash128K = *value == 1;
        else if (setting->key == "rtcEnabled" && (*value == 0 || *value == 1))
            options.realTimeClock = *value == 1;
    }
    return options;
}

OwnOptionsFound findOwnOptions(const FilePath &settingsPath)
{
    OwnOptionsFound found;
    if (settingsPath.isEmpty())
        return found;
    const FilePath ownFile = settingsPath.besideIt(QStringLiteral("vbam.ini"));
    found.path = ownFile.text();
    const ReadResult read = readWholeFile(ownFile);
    // A file that does not exist leaves the source at NoFile with the default options; any other
    // failure becomes Unreadable, so the caller can tell the two apart.
    if (!read.failure) {
        found.source = OwnOptionsFound::Source::File;
        found.options = readOwnOptions(read.bytes);
    } else if (read.failure->number != error::fileNotFound) {
        found.source = OwnOptionsFound::Source::Unreadable;
        found.reason = read.failure->reason;
    }
    return found;
}

} // namespace tamsel
