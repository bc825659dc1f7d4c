#pragma once

#include "buildpanel.h"
#include "builds.h"
#include "ownoptions.h"
#include "savefile/savefile.h"
#include "settingsplaces.h"

#include <QString>

#include <optional>
#include <string_view>

namespace tamsel {

// One look at the chosen build's surroundings: the save file where the build keeps it, and the
// build's own options (the wx build's vbam.ini beside the settings file). The panel needs them
// beside the game's section. The look is taken when a game is opened, the build changes or a
// save file is written, not at each change of the controls: it costs one stat of the save file,
// and one read of a vbam.ini where the build has one.
class BuildSurroundingsLook {
public:
    void look(const Build &build, const FilePath &romPath, const QString &settingsPath,
              const QString &home, const PlaceEnvironment &places = currentPlaceEnvironment());

    // Whether the build reads the settings file in use, as the last look found.
    const SettingsFileRead &fileRead() const { return m_fileRead; }
    bool readsOtherFile() const { return m_fileRead.state == SettingsFileRead::State::ReadsOther; }
    // Until a build is chosen the panel asks for one.
    void setBuildChosen(bool chosen) { m_buildChosen = chosen; }
    bool buildChosen() const { return m_buildChosen; }

    const Build &build() const { return *m_build; }
    const SaveFileLook &saveFile() const { return m_saveFile; }
    const OwnOptionsFound &ownOptions() const { return m_ownOptions; }

    // The panel's lines. `fileAfterSave`: the settings file as a save of what is shown would
    // leave it, from the line after `linesBefore` lines on; `ownReading`: the game's section in it
    // by the window's own reading (none when there is none); `settingsFileChosen`: a settings file
    // is in use.
    BuildPanelText panel(const RomScan &scan, std::string_view fileAfterSave,
                         std::size_t linesBefore, std::string_view gameCode,
                         const std::optional<SectionValues> &ownReading, const GameSettings &shown,
                         bool showsPreviousGame, bool settingsFileChosen,
                         bool savePending = false) const;

private:
    BuildSectionReading asRead(std::string_view fileAfterSave, std::size_t linesBefore,
                               std::string_view gameCode) const;
    BuildSurroundings surroundings() const;

    const Build *m_build = &defaultBuild();
    SaveFileLook m_saveFile;
    OwnOptionsFound m_ownOptions;
    SettingsFileRead m_fileRead;
    QString m_inUse;
    bool m_buildChosen = true;
};

} // namespace tamsel
