#include "opengame.h"

#include "messages.h"

#include "emulator/buildoutcome.h"
#include "files/errors.h"
#include "files/fileendings.h"
#include "files/filepath.h"
#include "mgbafile/mgbaoutcome.h"
#include "mgbafile/mgbaview.h"
#include "rom/zipitlibrary.h"

#include <QDir>
#include <QFile>

namespace tamsel {

namespace {

QString messageOf(const std::optional<Failure> &failure)
{
    return failure ? failure->message() : QString();
}

// What the user is told when the settings file cannot be looked in: a file that is not there
// was moved, an empty location was never chosen (and was said so at start-up).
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

RomOpening OpenGame::readIdentity(const QString &path)
{
    RomOpening opening;
    opening.rompath = path;
    PendingRom rom;
    RomReadResult read;
    if (hasZipEnding(path)) {
        ExtractedEntry entry = extractFirstEntry(path, zipit());
        opening.rompath = entry.archivePath;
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
    m_identity = std::move(read.identity);
    m_romPath = opening.rompath;
    m_pending = std::move(rom);
    return opening;
}

QString OpenGame::scan(const GameRecord &record, bool gameShownBefore)
{
    m_showsPreviousGame = gameShownBefore && !record.found;
    if (!m_pending)
        return QString();
    // The file is closed, and the extracted entry and its folder go, once the scan is done.
    const PendingRom rom = std::move(*m_pending);
    m_pending.reset();
    RomFileScan read = rom.file->scan();
    m_scan = std::move(read.scan);
    lookAgain(record);
    return messageOf(read.failure);
}

// ---- the settings file -----------------------------------------------------------------

GameLookup OpenGame::lookup(GameRecord record)
{
    GameLookup lookup;
    record.found = false;
    // mGBA's file first: what it says is shown whatever the settings file holds; its message
    // only where the settings file gave none.
    const QString mgbaMessage = readMgba(record);
    const LookupReport report = m_file.lookup(record.inipath, record.code);
    if (report.failure) {
        lookup.message = lookupMessage(report.failure->number);
        lookup.record = std::move(record);
        return lookup;
    }
    const LookupResult &result = report.result;
    record.linenum = result.linesExamined;
    switch (result.outcome) {
    case LookupResult::Outcome::Found:
        lookup.settings = result.settings;
        record.found = true;
        record.sectline = result.line;
        break;
    case LookupResult::Outcome::Overflow:
        lookup.message = message::text(genericErrorMessage(error::overflow));
        break;
    case LookupResult::Outcome::NotFound:
        break;
    }
    if (lookup.message.isEmpty())
        lookup.message = mgbaMessage;
    lookup.record = std::move(record);
    return lookup;
}

GameCommand OpenGame::save(GameRecord record, const GameSettings &shown)
{
    const SavedSection saved = m_file.save(record.inipath, record.code, shown);
    if (saved.failure)
        return GameCommand{std::move(record), saved.failure->message()};
    record.found = true;
    record.sectline = saved.sectline;
    m_showsPreviousGame = false;
    return GameCommand{std::move(record), QString()};
}

SaveCommand OpenGame::saveAll(GameRecord record, const GameSettings &shown,
                              const std::function<bool(const QString &question)> &ask)
{
    SaveCommand command;
    // mGBA's override too, unless it says otherwise than Save would make it and the user keeps
    // it; a file that cannot be read stops the save before anything is written.
    bool alsoMgba = m_mgbaSaveToo;
    if (alsoMgba) {
        command.message = readMgba(record);
        if (!command.message.isEmpty()) {
            command.record = std::move(record);
            return command;
        }
    }
    // Only where the user was asked may time have passed since the read, and the file changed.
    const bool asked = alsoMgba && mgbaOverrideChanges(record, shown);
    if (asked)
        alsoMgba = ask(
            QStringLiteral("mGBA's override for this game in %1 gives %2; Save would make it %3. "
                           "Write mGBA's file too? No saves the settings file only.")
                .arg(QDir::toNativeSeparators(m_mgbaConfig),
                     QString::fromStdString(mgbaNow(record.code)),
                     QString::fromStdString(mgbaAfterSave(record, shown))));
    GameCommand saved = save(std::move(record), shown);
    command.record = std::move(saved.record);
    command.message = std::move(saved.message);
    if (!command.message.isEmpty())
        return command;
    command.settingsSaved = true;
    if (alsoMgba)
        command.message = saveMgba(command.record, shown, asked);
    return command;
}

QString OpenGame::exportSection(const GameRecord &record, const QString &configPath)
{
    if (record.inipath.isEmpty())
        return message::text(message::chooseLocation);
    return messageOf(m_file.exportSection(record.inipath, record.code, configPath));
}

GameCommand OpenGame::importSection(GameRecord record, const QString &configPath)
{
    if (record.inipath.isEmpty())
        return GameCommand{std::move(record), message::text(message::chooseLocation)};
    const ImportedSection imported = m_file.importSection(record.inipath, configPath, record.code);
    if (imported.failure)
        return GameCommand{std::move(record), imported.failure->message()};
    // The record describes the file as the import left it.
    record.found = imported.gameSectline.has_value();
    if (imported.gameSectline)
        record.sectline = *imported.gameSectline;
    return GameCommand{std::move(record), QString()};
}

// ---- what the emulator will do -----------------------------------------------------------

void OpenGame::chooseBuild(const Build &build, const GameRecord &record)
{
    m_view.look(build, m_romPath, record.inipath, homeFolder());
}

void OpenGame::lookAgain(const GameRecord &record)
{
    if (!m_romPath.isEmpty())
        m_view.look(m_view.build(), m_romPath, record.inipath, homeFolder());
}

EmulatorView OpenGame::emulatorView(const GameRecord &record, const GameSettings &shown) const
{
    if (!m_scan)
        return EmulatorView{};
    // No section: the file as it stands (a build may read a header the lookup does not). Else
    // the file a save would write, as far as it holds the game's section for the chosen build
    // and the program's own reading, built in room kept from one call to the next.
    FileAfterSave after{m_file.bytes(), 0, {}};
    std::optional<SectionValues> own;
    if (record.found) {
        after = m_file.afterSave(record.code, shown, m_view.build().reading, m_afterSave);
        own = after.ownValues;
    }
    const BuildPanelText text =
        m_view.panel(*m_scan, after.bytes, after.linesBefore, record.code, own, shown,
                     m_showsPreviousGame, !record.inipath.isEmpty());
    EmulatorView view{text.lines(), text.suggestion.settings.has_value(), text.offerReadableByVbam,
                      text.offerEmpty128K};
    if (!m_mgbaConfig.isEmpty()) {
        // What mGBA will take: the override a save would write, or the one there now.
        const mgba::OverrideValues values =
            m_mgbaSaveToo ? m_mgba.valuesAfterSave(record.code, shown) : m_mgbaValues;
        const mgba::MgbaPanelText mgbaText =
            mgba::mgbaPanelText(values, *m_scan, record.code, text.outcome);
        // Where mGBA is the build chosen, its lines come first.
        auto at = m_view.build().mgbaFirst ? view.lines.begin() : view.lines.end();
        for (const std::string *line : {&mgbaText.mgba, &mgbaText.disagreement})
            if (!line->empty())
                at = std::next(view.lines.insert(at, *line));
        if (m_mgbaSaveToo)
            view.lines.push_back("Save writes mGBA's file too. mGBA's Qt window writes its whole "
                                 "configuration when it quits: close it before you save.");
    }
    return view;
}

void OpenGame::useMgbaFile(const QString &config, bool saveToo)
{
    m_mgbaConfig = config;
    m_mgbaSaveToo = saveToo && !config.isEmpty();
}

QString OpenGame::readMgba(const GameRecord &record)
{
    if (m_mgbaConfig.isEmpty())
        return {};
    const mgba::OverrideReport report = m_mgba.lookup(m_mgbaConfig, record.code);
    m_mgbaValues = report.values;
    return report.failure ? report.failure->message() : QString();
}

bool OpenGame::mgbaOverrideChanges(const GameRecord &record, const GameSettings &shown) const
{
    return m_mgba.saveChanges(record.code, shown);
}

std::string OpenGame::mgbaNow(std::string_view gameCode) const
{
    return m_scan ? mgba::mgbaOutcomeSummary(mgba::mgbaOutcome(m_mgbaValues, *m_scan, gameCode))
                  : std::string();
}

std::string OpenGame::mgbaAfterSave(const GameRecord &record, const GameSettings &shown) const
{
    return m_scan ? mgba::mgbaOutcomeSummary(
               mgba::mgbaOutcome(m_mgba.valuesAfterSave(record.code, shown), *m_scan, record.code))
                  : std::string();
}

QString OpenGame::saveMgba(const GameRecord &record, const GameSettings &shown, bool readAgain)
{
    const std::optional<Failure> failure =
        readAgain ? m_mgba.save(m_mgbaConfig, record.code, shown)
                  : m_mgba.saveAsJustRead(m_mgbaConfig, record.code, shown);
    if (failure)
        return failure
            ->said(failure->what,
                   QStringLiteral("The settings file was saved; mGBA's file was not changed."))
            .message();
    m_mgbaValues = m_mgba.valuesAfterSave(record.code, shown);
    return {};
}

std::optional<GameSettings> OpenGame::useRomSettings(const GameRecord &record,
                                                     const GameSettings &shown)
{
    if (!m_scan)
        return std::nullopt;
    const BuildPanelText text = m_view.panel(*m_scan, std::string_view(), 0, record.code,
                                             std::nullopt, shown, m_showsPreviousGame, true);
    if (text.suggestion.settings)
        m_showsPreviousGame = false;
    return text.suggestion.settings;
}

} // namespace tamsel
