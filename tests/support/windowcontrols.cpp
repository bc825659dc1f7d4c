/*
 * Lets tests find, read and set the main window's widgets by object name. Every lookup goes
 * through control(), so a wrong name or a wrong widget type ends the test there and callers need
 * no null check. shownSettings and showSettings are each other's inverse: both walk
 * optionControls, whose saveSize flag says which of the two settings a row belongs to.
 */
#include "windowcontrols.h"

#include "emulatorpanel.h"
#include "frmmain.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <QtGlobal>

namespace fixtures {

QAction *action(const QWidget &window, const char *name)
{
    return control<QAction>(window, name);
}

QLabel *label(const QWidget &window, const char *name)
{
    return control<QLabel>(window, name);
}

QCheckBox *checkBox(const QWidget &window, const char *name)
{
    return control<QCheckBox>(window, name);
}

QRadioButton *option(const QWidget &window, const char *name)
{
    return control<QRadioButton>(window, name);
}

tamsel::EmulatorPanel *emulatorPanel(const QWidget &window)
{
    return control<tamsel::EmulatorPanel>(window, "fraEmulator");
}

void trigger(QWidget &window, const char *name)
{
    // QAction ignores a trigger while it is disabled, so a greyed command does nothing here
    // either.
    action(window, name)->trigger();
}

QString caption(const QWidget &window, const char *name)
{
    return label(window, name)->text();
}

tamsel::GameSettings shownSettings(const QWidget &window)
{
    // Both None values stay when no option of their group is checked.
    tamsel::GameSettings shown{checkBox(window, "Check1")->isChecked(), tamsel::FlashSize::None,
                               tamsel::SaveType::None};
    for (const OptionControl &c : optionControls) {
        if (!option(window, c.name)->isChecked())
            continue;
        if (c.saveSize)
            shown.flashSize = tamsel::FlashSize(c.value);
        else
            shown.saveType = tamsel::SaveType(c.value);
    }
    return shown;
}

void showSettings(QWidget &window, const tamsel::GameSettings &settings)
{
    checkBox(window, "Check1")->setChecked(settings.realTimeClock);
    for (const OptionControl &c : optionControls) {
        QRadioButton *button = option(window, c.name);
        // None is in no row of the table, so a setting of None chooses no button and the checked
        // one is cleared below.
        const bool chosen =
            c.saveSize ? int(settings.flashSize) == c.value : int(settings.saveType) == c.value;
        if (chosen) {
            // Going from Option7 to Option8, Option7 comes first and is cleared, then Option8 is
            // checked in a group that is exclusive again.
            button->setChecked(true);
        } else if (button->isChecked()) {
            // An exclusive group keeps one option checked; a user cannot clear it either, so
            // the group lets go only for this step.
            QButtonGroup *group = button->group();
            if (group)
                group->setExclusive(false);
            button->setChecked(false);
            if (group)
                group->setExclusive(true);
        }
    }
}

const tamsel::GameRecord &record(const tamsel::frmMain &window)
{
    return window.game().record();
}

} // namespace fixtures
