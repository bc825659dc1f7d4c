#include "format.h"

#include "settingline.h"

namespace tamsel {

SettingKey settingKey(std::string_view k)
{
    for (const SettingKey known : {SettingKey::RtcEnabled, SettingKey::FlashSize,
                                   SettingKey::SaveType, SettingKey::MirroringEnabled}) {
        if (equalsIgnoringCase(k, spelling(known)))
            return known;
    }
    return SettingKey::Other;
}

std::string_view spelling(SettingKey k)
{
    switch (k) {
    case SettingKey::RtcEnabled:
        return key::rtcEnabled;
    case SettingKey::FlashSize:
        return key::flashSize;
    case SettingKey::SaveType:
        return key::saveType;
    case SettingKey::MirroringEnabled:
        return key::mirroringEnabled;
    case SettingKey::Other:
        break;
    }
    return {};
}

std::string sectionHeader(std::string_view gameCode)
{
    std::string header;
    header.reserve(gameCode.size() + 2);
    header += '[';
    header += gameCode;
    header += ']';
    return header;
}

std::string_view codeField(std::string_view line)
{
    if (line.size() < 2)
        return {};
    return line.substr(1, 4);
}

Lines buildSection(std::string_view gameCode, const GameSettings &settings)
{
    Lines section;
    section.push_back(sectionHeader(gameCode));
    section.emplace_back(settings.realTimeClock ? text::rtcOn : text::rtcOff);
    section.emplace_back(settings.flashSize == FlashSize::K64 ? text::flash64K : text::flash128K);
    if (settings.saveType != SaveType::None) {
        std::string line(text::saveTypePrefix);
        line += char('0' + int(settings.saveType));
        section.push_back(std::move(line));
    }
    return section;
}

Lines composeSection(std::string_view gameCode, const GameSettings &settings)
{
    const auto line = [](std::string_view k, std::string_view value) {
        std::string text(k);
        text += '=';
        text += value;
        return text;
    };
    Lines section{sectionHeader(gameCode),
                  line(key::rtcEnabled, settings.realTimeClock ? "1" : "0")};
    if (settings.flashSize != FlashSize::None)
        section.push_back(
            line(key::flashSize, settings.flashSize == FlashSize::K64 ? "65536" : "131072"));
    if (settings.saveType != SaveType::None)
        section.push_back(line(key::saveType, std::string(1, char('0' + int(settings.saveType)))));
    return section;
}

GameSettings readSettingLines(std::string_view rtcLine, std::string_view sizeLine,
                              std::string_view typeLine)
{
    GameSettings settings;
    settings.realTimeClock = rtcLine == text::rtcOn;
    settings.flashSize = sizeLine == text::flash64K ? FlashSize::K64 : FlashSize::K128;
    settings.saveType = SaveType::EepromSensor;
    for (int value = 0; value <= 3; ++value) {
        std::string expected(text::saveTypePrefix);
        expected += char('0' + value);
        if (typeLine == expected) {
            settings.saveType = SaveType(value);
            break;
        }
    }
    return settings;
}

} // namespace tamsel
