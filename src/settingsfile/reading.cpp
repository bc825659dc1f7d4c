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
        values.otherLetterCase = headerCode(line) != gameCode;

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
    // Each key's line, and its value when the emulator takes it.
    const auto take = [&]<typename T>(SettingValue<T> &setting, SettingKey k, auto meaning) {
        const auto &value = last[std::size_t(k)];
        if (!value)
            return;
        setting.present = true;
        setting.raw = *value;
        if (const std::optional<int> n = readInteger(*value))
            setting.value = meaning(*n);
    };
    take(values.rtcEnabled, SettingKey::RtcEnabled, [](int n) { return std::optional(n != 0); });
    take(values.flashSize, SettingKey::FlashSize, flashSizeOfBytes);
    take(values.saveType, SettingKey::SaveType, saveTypeOfNumber);
    take(values.mirroringEnabled, SettingKey::MirroringEnabled,
         [](int n) { return n == 0 || n == 1 ? std::optional(n == 1) : std::nullopt; });
    reading.settings = shownSettings(values);
    return reading;
}

GameSettings shownSettings(const SectionValues &values)
{
    GameSettings settings;
    settings.realTimeClock = values.rtcEnabled.value.value_or(false);
    settings.flashSize = values.flashSize.value.value_or(FlashSize::None);
    if (values.saveType.value != SaveType::NoSaveMemory)
        settings.saveType = values.saveType.value.value_or(SaveType::None);
    return settings;
}

} // namespace tamsel
