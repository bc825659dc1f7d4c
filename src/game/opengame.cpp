#include "opengame.h"

#include "messages.h"

#include "emulator/buildoutcome.h"
#include "emulator/mgbaoutcome.h"
#include "emulator/mgbapanel.h"
#include "emulator/recommendation.h"
#include "emulator/settingsplaces.h"
#include "files/errors.h"
#include "files/fileendings.h"
#include "files/filepath.h"
#include "files/wholefile.h"
#include "mgbafile/configfile.h"
#include "rom/zipitlibrary.h"
#include "settingsfile/lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tamsel {

namespace {

QString messageOf(const std::optional<Failure> &failure)
{
    return failure ? failure->message() : QString();
}

// What the user is told when the settings file cannot be looked in. A file that is not there
// was moved; an empty location was never chosen, and start-up has said so already.
QString lookupMessage(int number)
{
    if (number == error::fileNotFound)
        return message::text(message::settingsFileMissing);
    if (number == error::badFileName)
        return QString();
    return message::text(genericErrorMessage(number));
}

} // namespace

OpenGame::OpenGame(QStringList zipitCandidates) : m_zipitCandidates(std::move(zipitCandidates))
{
}

OpenGame::~OpenGame() = default;

void OpenGame::setZipitCandidates(const QStringList &candidates)
{
    m_zipitCandidates = candidates;
    m_zipit.reset();
}

ZipitLibrary &OpenGame::zipit()
{
    if (!m_zipit)
        m_zipit = std::make_unique<ZipitLibrary>(m_zipitCandidates);
    return *m_zipit;
}

// ---- opening ---------------------------------------------------------------------------

RomOpening OpenGame::readIdentity(const FilePath &path)
{
    RomOpening opening;
    m_record.chosenRom = path.text();
    PendingRom rom;
    RomReadResult read;
    FilePath opened = path;
    if (hasZipEnding(path.text())) {
        ExtractedEntry entry = extractFirstEntry(path, zipit());
        m_record.chosenRom = entry.archivePath;
        opened = FilePath(entry.archivePath);
        if (entry.failure) {
            opening.message = entry.failure->message();
            return opening;
        }
        rom.folder = std::move(entry.folder);
        rom.file = std::make_unique<RomFile>(entry.image());
        read = rom.file->readIdentity();
        if (read.failure) {
            read.failure->what =
                QStringLiteral("Could not read the ROM image \"%1\" in the archive")
                    .arg(entry.entryName);
            read.failure->path = entry.archivePath;
        }
    } else {
        rom.file = std::make_unique<RomFile>(path);
        read = rom.file->readIdentity();
    }
    if (read.failure) {
        opening.message = read.failure->message();
        return opening;
    }
    opening.identity = read.identity;
    m_record.code = read.identity->code;
    m_identity = std::move(read.identity);
    m_romPath = opened;
    m_pending = std::move(rom);
    return opening;
}

QString OpenGame::scan(bool gameShownBefore)
{
    m_showsPreviousGame = gameShownBefore && !m_record.hasSection;
    if (!m_pending)
        return QString();
    // Once the scan is done, the file is closed and an extracted entry is removed with its
    // folder.
    const PendingRom rom = std::move(*m_pending);
    m_pending.reset();
    RomFileScan read = rom.file->scan();
    m_scan = std::move(read.scan);
    lookAgain();
    return messageOf(read.failure);
}

// ---- the settings file -----------------------------------------------------------------

GameLookup OpenGame::lookup()
{
    GameLookup lookup;
    m_record.hasSection = false;
    // mGBA's file is read first, because the panel shows its override whatever the settings
    // file holds. Its message is shown only where the settings file gave none.
    const QString mgbaMessage = readMgba();
    // No file chosen and none the build reads that Tamsel can know: no section, and start-up
    // has said to choose one.
    if (m_record.settingsPath.isEmpty()) {
        lookup.message = mgbaMessage;
        return lookup;
    }
    const LookupReport report = m_file.lookup(m_record.settingsPath, m_record.code);
    if (report.failure) {
        // The counts stay as the lookup before left them: this one counted no line.
        lookup.message = lookupMessage(report.failure->number);
        return lookup;
    }
    const LookupResult &result = report.result;
    m_record.linesExamined = result.linesExamined;
    switch (result.outcome) {
    case LookupResult::Outcome::Found:
        lookup.settings = result.settings;
        m_record.hasSection = true;
        m_record.sectionLine = result.line;
        break;
    case LookupResult::Outcome::Overflow:
        lookup.message = message::text(genericErrorMessage(error::overflow));
        break;
    case LookupResult::Outcome::NotFound:
        break;
    }
    if (lookup.message.isEmpty())
        lookup.message = mgbaMessage;
    return lookup;
}

QString OpenGame::save(const GameSettings &shown)
{
    const SavedSection saved = m_file.save(m_record.settingsPath, m_record.code, shown);
    if (saved.failure)
        return saved.failure->message();
    m_record.hasSection = true;
    m_record.sectionLine = saved.sectionLine;
    m_showsPreviousGame = false;
    return QString();
}

SaveCommand OpenGame::saveAll(const GameSettings &shown,
                              const std::function<bool(const QString &question)> &ask)
{
    SaveCommand command;
    if (m_record.settingsPath.isEmpty()) {
        command.message = message::text(message::chooseLocation);
        return command;
    }
    // mGBA's override is written too, unless it differs from what Save would write and the user
    // chooses to keep it. A file that cannot be read stops the save before anything is written.
    bool alsoMgba = m_mgbaSaveToo;
    if (alsoMgba) {
        command.message = readMgba();
        if (!command.message.isEmpty())
            return command;
    }
    // Time can pass since the read only while the user answers the question, so only then may
    // the file have changed.
    const bool asked = alsoMgba && mgbaOverrideChanges(shown);
    if (asked)
        alsoMgba = ask(
            QStringLiteral("mGBA's override for this game in %1 gives %2; Save would make it %3. "
                           "Write mGBA's file too? No saves the settings file only.")
                .arg(QDir::toNativeSeparators(m_mgbaConfig), QString::fromStdString(mgbaNow()),
                     QString::fromStdString(mgbaAfterSave(shown))));
    // The first save into the build's own folder makes the folder; elsewhere a missing folder
    // is the user's to make.
    if (const PlaceEnvironment places = currentPlaceEnvironment();
        isOwnSettingsFile(m_record.settingsPath, places))
        if (const std::optional<Failure> failure = makeFolderOf(m_record.settingsPath)) {
            command.message = failure->message();
            return command;
        }
    command.message = save(shown);
    if (!command.message.isEmpty())
        return command;
    command.settingsSaved = true;
    if (alsoMgba) {
        // mGBA's own folder is made by the first save, as mgba-sdl never makes it; a folder
        // chosen elsewhere that is gone is the user's to make.
        const bool ownPlace = QDir::cleanPath(QDir::fromNativeSeparators(m_mgbaConfig))
                              == QDir::cleanPath(QDir::fromNativeSeparators(usualMgbaConfigPath()));
        if (const std::optional<Failure> failure =
                ownPlace ? makeFolderOf(m_mgbaConfig) : std::nullopt)
            command.message =
                failure
                    ->said(failure->what,
                           QStringLiteral("The settings file was saved; mGBA's file was not."))
                    .message();
        else
            command.message = saveMgba(shown, asked);
    }
    // The save may have made a file that was not there, so the surroundings are looked at again.
    lookAgain();
    return command;
}

QString OpenGame::exportSection(const QString &configPath)
{
    if (m_record.settingsPath.isEmpty())
        return message::text(message::chooseLocation);
    return messageOf(m_file.exportSection(m_record.settingsPath, m_record.code, configPath));
}

QString OpenGame::importSection(const QString &configPath)
{
    if (m_record.settingsPath.isEmpty())
        return message::text(message::chooseLocation);
    if (isOwnSettingsFile(m_record.settingsPath, currentPlaceEnvironment()))
        if (const std::optional<Failure> failure = makeFolderOf(m_record.settingsPath))
            return failure->message();
    const ImportedSection imported =
        m_file.importSection(m_record.settingsPath, configPath, m_record.code);
    if (imported.failure)
        return imported.failure->message();
    // The record describes the file as the import left it.
    m_record.hasSection = imported.gameSectionLine.has_value();
    if (imported.gameSectionLine)
        m_record.sectionLine = *imported.gameSectionLine;
    return QString();
}

// ---- what the emulator will do -----------------------------------------------------------

void OpenGame::chooseBuild(const Build &build)
{
    m_surroundings.look(build, m_romPath, m_record.settingsPath, homeFolder());
    lookAgain();
}

void OpenGame::lookAgain()
{
    m_surroundings.look(m_surroundings.build(), m_romPath, m_record.settingsPath, homeFolder());
    // What the build reads instead is judged as it stands: a save does not reach it.
    m_readElsewhere.clear();
    if (m_surroundings.readsOtherFile() && m_surroundings.fileRead().readsExists) {
        ReadResult read = readWholeFile(m_surroundings.fileRead().reads);
        if (!read.failure)
            m_readElsewhere = std::move(read.bytes);
    }
}

QString OpenGame::fileItReads() const
{
    return m_surroundings.readsOtherFile() ? m_surroundings.fileRead().reads : QString();
}

EmulatorPanelContent OpenGame::emulatorPanelContent(const GameSettings &shown) const
{
    const GameRecord &record = m_record;
    // Before a game is scanned the panel has its first line alone, and no details.
    if (!m_scan) {
        EmulatorPanelContent view;
        view.verdict = verdictWithoutGame(m_surroundings.buildChosen());
        return view;
    }
    // The captions show the bytes where a ROM's title and code would stand, but the file is no
    // ROM image, and the panel says only that.
    if (m_identity)
        if (const std::optional<QString> why = notARomImage(*m_identity)) {
            QString line = *why;
            line[0] = line[0].toUpper();
            EmulatorPanelContent view;
            view.verdict = (line
                            + QStringLiteral(". The title and code shown are the bytes where "
                                             "a ROM's would stand; no emulator runs this "
                                             "file as a game."))
                               .toStdString();
            view.level = VerdictLevel::Critical;
            view.lines = {view.verdict};
            return view;
        }
    // No section: the file as it stands (a build may read a header the lookup does not). Else
    // the file a save would write, as far as it holds the game's section for the chosen build
    // and the program's own reading, built in a buffer kept from one call to the next.
    FileAfterSave after{m_file.bytes(), 0, {}};
    std::optional<SectionValues> own;
    bool savePending = false;
    if (m_surroundings.readsOtherFile()) {
        after = FileAfterSave{m_readElsewhere, 0, {}};
    } else if (record.hasSection) {
        after = m_file.afterSave(record.code, shown, m_surroundings.build().reading, m_afterSave);
        own = after.ownValues;
        // A save changes nothing when the file as it stands ends with the part a save would
        // write, after the same number of lines. Right after a save that part is the file's
        // own bytes, so its lines are not counted again.
        const std::string_view now = m_file.bytes();
        const std::size_t before = now.size() - std::min(now.size(), after.bytes.size());
        const bool fileItself = after.bytes.data() == now.data() + before;
        savePending = !fileItself
                      && (!now.ends_with(after.bytes)
                          || countLines(now.substr(0, before)) != after.linesBefore);
    }
    const bool fileThere = m_surroundings.readsOtherFile() ? m_surroundings.fileRead().readsExists
                                                           : !record.settingsPath.isEmpty();
    const BuildPanelText text =
        m_surroundings.panel(*m_scan, after.bytes, after.linesBefore, record.code, own, shown,
                             m_showsPreviousGame, fileThere, savePending);
    if (m_surroundings.build().mgbaFirst)
        return mgbaPanelContent(text, shown);
    EmulatorPanelContent view;
    view.verdict = text.verdict;
    view.level = text.level;
    view.action = text.action;
    view.button = text.button;
    view.details = text.details();
    view.canUseRom = text.suggestion.settings.has_value();
    view.offerReadableSave = text.offerReadableByVbam;
    view.offerEmpty128KSave = text.offerEmpty128K;
    if (!m_mgbaConfig.isEmpty()) {
        // What mGBA will take: the override a save would write, or the one there now.
        const mgba::OverrideValues values =
            m_mgbaSaveToo ? m_mgba.valuesAfterSave(record.code, shown) : m_mgbaValues;
        const mgba::MgbaPanelText mgbaText =
            mgba::mgbaPanelText(values, *m_scan, record.code, text.outcome, m_mgbaSaveToo);
        // Where mGBA is the build chosen, its lines come first.
        auto at = m_surroundings.build().mgbaFirst ? view.details.begin() : view.details.end();
        for (const std::string *line : {&mgbaText.mgba, &mgbaText.disagreement})
            if (!line->empty())
                at = std::next(view.details.insert(at, *line));
        if (m_mgbaSaveToo)
            view.details.push_back("Save writes mGBA's file too. mGBA's Qt window writes its "
                                   "whole configuration when it quits: close it before you save.");
    }
    for (const std::string *line : {&view.verdict, &view.action})
        if (!line->empty())
            view.lines.push_back(*line);
    view.lines.insert(view.lines.end(), view.details.begin(), view.details.end());
    return view;
}

EmulatorPanelContent OpenGame::mgbaPanelContent(const BuildPanelText &text,
                                                const GameSettings &shown) const
{
    const GameRecord &record = m_record;
    mgba::MgbaBlockInput input;
    input.now = m_mgbaValues;
    if (m_mgbaSaveToo) {
        input.afterSave = m_mgba.valuesAfterSave(record.code, shown);
        input.afterSaveLines = mgba::overrideLines(record.code, shown);
    }
    input.scan = &*m_scan;
    input.gameCode = record.code;
    input.configPath = QDir::toNativeSeparators(m_mgbaConfig).toStdString();
    input.configExists = m_mgbaThere;
    input.saveFile = m_surroundings.saveFile().state;
    input.saveFilePath = QDir::toNativeSeparators(m_surroundings.saveFile().path).toStdString();
    input.canUseRom = romRecommendation(*m_scan, shown.flashSize).settings.has_value();
    const mgba::MgbaBlock block = mgba::mgbaBlock(input);
    EmulatorPanelContent view;
    view.verdict = block.verdict;
    view.level = block.level;
    view.action = block.action;
    view.button = block.button;
    view.details = block.details;
    for (const std::string *line : {&text.rom, &text.disagreement, &text.previousGame, &text.build})
        if (!line->empty())
            view.details.push_back(*line);
    view.canUseRom = input.canUseRom;
    for (const std::string *line : {&view.verdict, &view.action})
        view.lines.push_back(*line);
    view.lines.insert(view.lines.end(), view.details.begin(), view.details.end());
    return view;
}

void OpenGame::useMgbaFile(const QString &config, bool saveToo)
{
    m_mgbaConfig = config;
    m_mgbaSaveToo = saveToo && !config.isEmpty();
}

QString OpenGame::readMgba()
{
    if (m_mgbaConfig.isEmpty())
        return {};
    const mgba::OverrideReport report = m_mgba.lookup(m_mgbaConfig, m_record.code);
    m_mgbaValues = report.values;
    m_mgbaThere = QFileInfo(m_mgbaConfig).isFile();
    return report.failure ? report.failure->message() : QString();
}

bool OpenGame::mgbaOverrideChanges(const GameSettings &shown) const
{
    return m_mgba.saveChanges(m_record.code, shown);
}

std::string OpenGame::mgbaNow() const
{
    return m_scan
               ? mgba::mgbaOutcomeSummary(mgba::mgbaOutcome(m_mgbaValues, *m_scan, m_record.code))
               : std::string();
}

std::string OpenGame::mgbaAfterSave(const GameSettings &shown) const
{
    return m_scan ? mgba::mgbaOutcomeSummary(mgba::mgbaOutcome(
               m_mgba.valuesAfterSave(m_record.code, shown), *m_scan, m_record.code))
                  : std::string();
}

QString OpenGame::saveMgba(const GameSettings &shown, bool readAgain)
{
    const std::optional<Failure> failure =
        readAgain ? m_mgba.save(m_mgbaConfig, m_record.code, shown)
                  : m_mgba.saveAsJustRead(m_mgbaConfig, m_record.code, shown);
    if (failure)
        return failure
            ->said(failure->what,
                   QStringLiteral("The settings file was saved; mGBA's file was not changed."))
            .message();
    m_mgbaValues = m_mgba.valuesAfterSave(m_record.code, shown);
    m_mgbaThere = true;
    return {};
}

std::optional<GameSettings> OpenGame::useRomSettings(const GameSettings &shown)
{
    if (!m_scan)
        return std::nullopt;
    // mGBA: the override Save writes from these settings gives the game what its ROM needs.
    if (m_surroundings.build().mgbaFirst) {
        std::optional<GameSettings> settings = romRecommendation(*m_scan, shown.flashSize).settings;
        if (settings)
            m_showsPreviousGame = false;
        return settings;
    }
    const BuildPanelText text =
        m_surroundings.panel(*m_scan, std::string_view(), 0, m_record.code, std::nullopt, shown,
                             m_showsPreviousGame, true);
    if (text.suggestion.settings)
        m_showsPreviousGame = false;
    return text.suggestion.settings;
}

} // namespace tamsel
