#include "format.h"

namespace tamsel {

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
