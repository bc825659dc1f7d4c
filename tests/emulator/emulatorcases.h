#pragma once

// Short descriptions of a section and a ROM's names, for the tables of the emulator tests.

#include "rom/romscan.h"
#include "settingsfile/sectionvalues.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace emulatorcases {

// "none" for no section; otherwise space-separated "rtc=N", "size=N", "type=N" and "case"
// (a header or key in other letter case). "" is a section with no valid setting.
inline std::optional<tamsel::SectionValues> section(const QString &text)
{
    if (text == QLatin1String("none"))
        return std::nullopt;
    tamsel::SectionValues values;
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString raw = item.section(QLatin1Char('='), 1);
        const int value = raw.toInt();
        const auto line = [&raw](auto taken) {
            return tamsel::SettingValue<typename decltype(taken)::value_type>{
                true, raw.toStdString(), taken};
        };
        if (item.startsWith(QLatin1String("rtc=")))
            values.rtcEnabled = line(std::optional(value != 0));
        else if (item.startsWith(QLatin1String("size=")))
            values.flashSize = line(tamsel::flashSizeOfBytes(value));
        else if (item.startsWith(QLatin1String("type=")))
            values.saveType = line(tamsel::saveTypeOfNumber(value));
        else if (item == QLatin1String("case"))
            values.otherLetterCase = true;
        else
            qFatal("unknown section item %s", qPrintable(item));
    }
    return values;
}

// The scan of a ROM image holding the space-separated names, each at its own aligned offset.
inline tamsel::RomScan scan(const QString &names)
{
    QByteArray image(4096, '\0');
    int at = 0x200;
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        image.replace(at, name.size(), name.toLatin1());
        at += 0x40;
    }
    return tamsel::scanRom(std::string_view(image.constData(), std::size_t(image.size())));
}

} // namespace emulatorcases
