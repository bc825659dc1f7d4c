#pragma once

#include "game/opengame.h"
#include "settingsfile/format.h"

#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace tamsel {
class EmulatorPanel;
class frmMain;
} // namespace tamsel

namespace fixtures {

// Each option of the main window: its object name, its caption, and the setting it stands for.
// Tests find the options through this table, never through the window's members.
struct OptionControl {
    const char *name;
    const char *caption;
    bool saveSize; // in the frame "Save Size"; otherwise in "Save type"
    int value;     // the FlashSize or SaveType it selects
};

inline constexpr std::array<OptionControl, 7> optionControls{{
    {"Option1", "Auto.", false, int(tamsel::SaveType::Auto)},
    {"Option2", "EEPROM", false, int(tamsel::SaveType::Eeprom)},
    {"Option3", "SRAM", false, int(tamsel::SaveType::Sram)},
    {"Option4", "Flash", false, int(tamsel::SaveType::Flash)},
    {"Option5", "EEPROM + Sensor", false, int(tamsel::SaveType::EepromSensor)},
    {"Option7", "Flash 64K", true, int(tamsel::FlashSize::K64)},
    {"Option8", "Flash 128K", true, int(tamsel::FlashSize::K128)},
}};

// A child of `window` by its object name. A missing control ends the test at once, naming it.
template <typename Control> Control *control(const QWidget &window, const char *name);
QAction *action(const QWidget &window, const char *name);
QLabel *label(const QWidget &window, const char *name);
QCheckBox *checkBox(const QWidget &window, const char *name);
QRadioButton *option(const QWidget &window, const char *name);
// The panel "fraEmulator" below the frames.
tamsel::EmulatorPanel *emulatorPanel(const QWidget &window);

// Runs a menu command as the user does: the action of that object name is triggered.
void trigger(QWidget &window, const char *name);
// The text a label shows.
QString caption(const QWidget &window, const char *name);

// The settings the window's check box and options show, read from the widgets themselves.
tamsel::GameSettings shownSettings(const QWidget &window);
// Sets the check box and the options to `settings`, clearing a group where none is chosen.
void showSettings(QWidget &window, const tamsel::GameSettings &settings);

// The open game's record as the window's game keeps it.
const tamsel::GameRecord &record(const tamsel::frmMain &window);

template <typename Control> Control *control(const QWidget &window, const char *name)
{
    auto *found = window.findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no control named %s", name);
    return found;
}

} // namespace fixtures
