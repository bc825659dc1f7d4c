/*
 * Maps key text to SettingKey and back, and composes the lines of a game's section. Both
 * directions share the constants in namespace key, so a key is recognised by the same text that is
 * written. Composed lines carry no endings; the caller adds them.
 */
#include "format.h"

#include "settingline.h"

namespace tamsel {

SettingKey settingKey(std::string_view k)
{
    // The known keys differ in length, so at most one of them is compared.
    SettingKey known = SettingKey::Other;
    // The case labels are the lengths 10, 9, 8 and 16, so a 9-byte key can only be flashSize. A
    // new key of an equal length would make a duplicate label, which does not compile.
    switch (k.size()) {
    case key::rtcEnabled.size():
        known = SettingKey::RtcEnabled;
        break;
    case key::flashSize.size():
        known = SettingKey::FlashSize;
        break;
    case key::saveType.size():
        known = SettingKey::SaveType;
        break;
    case key::mirroringEnabled.size():
        known = SettingKey::MirroringEnabled;
        break;
    default:
        return SettingKey::Other;
    }
    return equalsIgnoringCase(k, spelling(known)) ? known : SettingKey::Other;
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

void appendSectionHeader(std::string &out, std::string_view gameCode)
{
    out += '[';
    out += gameCode;
    out += ']';
}

std::string sectionHeader(std::string_view gameCode)
{
    std::string header;
    header.reserve(gameCode.size() + 2);
    appendSectionHeader(header, gameCode);
    return header;
}

Lines composeSection(std::string_view gameCode, const GameSettings &settings)
{
    const auto line = [](std::string_view k, std::string_view value) {
        std::string text(k);
        text += '=';
        text += value;
        return text;
    };
    // The header has to come first: ComposedSettings skips element 0 and keeps the rest as setting
    // lines. The clock line is written even when off, as rtcEnabled=0.
    Lines section{sectionHeader(gameCode),
                  line(key::rtcEnabled, settings.realTimeClock ? "1" : "0")};
    if (settings.flashSize != FlashSize::None)
        section.push_back(line(key::flashSize, std::to_string(flashSizeBytes(settings.flashSize))));
    if (settings.saveType != SaveType::None)
        section.push_back(line(key::saveType, std::to_string(saveTypeNumber(settings.saveType))));
    return section;
}

} // namespace tamsel
