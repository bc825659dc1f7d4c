#include "reading.h"

#include "lines.h"
#include "sections.h"
#include "settingline.h"

#include <array>
#include <optional>

namespace tamsel {

SectionReading readSection(std::string_view copy, std::string_view gameCode)
{
    SectionReading reading;
    SectionValues &values = reading.values;
    LineCursor cursor(copy);
    std::string_view line;
    if (cursor.next(line))
        values.otherLetterCase = trimBlanks(line) != sectionHeader(gameCode);

    // The value of each known key's last line, valid or not.
    std::array<std::optional<std::string_view>, 5> last;
    while (cursor.next(line)) {
        const std::optional<SettingLine> setting = readSettingLine(line);
        if (!setting)
            continue;
        const SettingKey k = settingKey(setting->key);
        if (k == SettingKey::Other)
            continue;
        last[std::size_t(k)] = setting->value;
        if (setting->key != spelling(k))
            values.otherLetterCase = true;
    }
    const auto number = [&](SettingKey k) -> std::optional<int> {
        const auto &value = last[std::size_t(k)];
        return value ? readInteger(*value) : std::nullopt;
    };
    if (const auto n = number(SettingKey::RtcEnabled))
        values.rtcEnabled = *n != 0;
    if (const auto n = number(SettingKey::FlashSize); n && (*n == 65536 || *n == 131072))
        values.flashSize = *n;
    if (const auto n = number(SettingKey::SaveType); n && *n >= 0 && *n <= 5)
        values.saveType = *n;
    if (const auto n = number(SettingKey::MirroringEnabled); n && (*n == 0 || *n == 1))
        values.mirroringEnabled = *n == 1;
    reading.settings = shownSettings(values);
    return reading;
}

GameSettings shownSettings(const SectionValues &values)
{
    GameSettings settings;
    settings.realTimeClock = values.rtcEnabled.value_or(false);
    if (values.flashSize)
        settings.flashSize = *values.flashSize == 65536 ? FlashSize::K64 : FlashSize::K128;
    if (values.saveType && *values.saveType <= 4)
        settings.saveType = SaveType(*values.saveType);
    return settings;
}

} // namespace tamsel
