/*
 * Takes one look at what surrounds a build on disk, keeps the results as members, and later joins
 * them with the game's section into the panel's text. look() replaces the stored results together,
 * so they belong to the same build, game and settings file. panel() then works from those members,
 * and its callers pass in only what changes with the controls.
 */
#include "buildsurroundings.h"

#include <QDir>

namespace tamsel {

// Only the address of `build` is kept, so the build must outlive its use here, as a row of
// builds() does.
void BuildSurroundingsLook::look(const Build &build, const FilePath &romPath,
                                 const QString &settingsPath, const QString &home,
                                 const PlaceEnvironment &places)
{
    m_build = &build;
    // With no ROM path the result is reset, so a save file found for an earlier game does not
    // linger.
    m_saveFile =
        romPath.text().isEmpty() ? SaveFileLook{} : lookForSaveFile(build.savePlace, romPath, home);
    // The wx build keeps its vbam.ini in its own folder, wherever the file in use is.
    const QString own = buildSettingsFile(build, places);
    m_ownOptions = build.readsOwnOptions.value ? findOwnOptions(own.isEmpty() ? settingsPath : own)
                                               : OwnOptionsFound{};
    m_fileRead = settingsFileRead(build, settingsPath, places);
    m_inUse = settingsPath;
}

BuildSectionReading BuildSurroundingsLook::asRead(std::string_view fileAfterSave,
                                                  std::size_t linesBefore,
                                                  std::string_view gameCode) const
{
    BuildSectionReading reading = sectionAsRead(*m_build, fileAfterSave, gameCode);
    if (reading.section.values)
        reading.section.line += linesBefore;
    return reading;
}

BuildPanelText BuildSurroundingsLook::panel(const RomScan &scan, std::string_view fileAfterSave,
                                            std::size_t linesBefore, std::string_view gameCode,
                                            const std::optional<SectionValues> &ownReading,
                                            const GameSettings &shown, bool showsPreviousGame,
                                            bool settingsFileChosen, bool savePending) const
{
    BuildPanelInput input;
    input.build = m_build;
    input.scan = &scan;
    const BuildSectionReading reading = asRead(fileAfterSave, linesBefore, gameCode);
    input.section = reading.section.values;
    input.sectionCopies = reading.section.copies;
    input.readingRestsOnSource = reading.restsOnSource;
    input.ownReading = ownReading;
    input.settingsFileChosen = settingsFileChosen;
    input.shown = shown;
    input.showsPreviousGame = showsPreviousGame;
    input.surroundings = surroundings();
    input.ownOptionsSource = m_ownOptions.source;
    input.saveFilePath = QDir::toNativeSeparators(m_saveFile.path).toStdString();
    input.saveFileProblem = m_saveFile.reason.toStdString();
    input.fileRead = m_fileRead;
    input.inUsePath = QDir::toNativeSeparators(m_inUse).toStdString();
    input.buildChosen = m_buildChosen;
    input.savePending = savePending;
    // A build that reads its own options gets the path even when no file was found there.
    if (m_ownOptions.source != OwnOptionsFound::Source::NoFile || m_build->readsOwnOptions.value)
        input.ownOptionsPath = QDir::toNativeSeparators(m_ownOptions.path).toStdString();
    return buildPanelText(input);
}

BuildSurroundings BuildSurroundingsLook::surroundings() const
{
    BuildSurroundings around;
    around.saveFile = m_saveFile.state;
    around.ownOptions = m_ownOptions.options;
    around.ownOptionsFromFile = m_ownOptions.source == OwnOptionsFound::Source::File;
    return around;
}

} // namespace tamsel
