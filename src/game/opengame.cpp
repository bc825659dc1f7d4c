#include "opengame.h"

#include "messages.h"

#include "emulator/buildoutcome.h"
#include "files/errors.h"
#include "files/fileendings.h"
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

RomOpening OpenGame::readIdentity(const QString &path)
{
    RomOpening opening;
    m_record.chosenRom = path;
    PendingRom rom;
    RomReadResult read;
    if (hasZipEnding(path)) {
        ExtractedEntry entry = extractFirstEntry(path, zipit());
        m_record.chosenRom = entry.archivePath;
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
    m_romPath = m_record.chosenRom;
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
    m_record.sectionLine = saved.sectline;
    m_showsPreviousGame = false;
    return QString();
}

SaveCommand OpenGame::saveAll(const GameSettings &shown,
                              const std::function<bool(const QString &question)> &ask)
{
    SaveCommand command;
    // mGBA's override is written too, unless it says otherwise than Save would make it and the
    // user keeps it. A file that cannot be read stops the save before anything is written.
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
    command.message = save(shown);
    if (!command.message.isEmpty())
        return command;
    command.settingsSaved = true;
    if (alsoMgba)
        command.message = saveMgba(shown, asked);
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
    const ImportedSection imported =
        m_file.importSection(m_record.settingsPath, configPath, m_record.code);
    if (imported.failure)
        return imported.failure->message();
    // The record describes the file as the import left it.
    m_record.hasSection = imported.gameSectline.has_value();
    if (imported.gameSectline)
        m_record.sectionLine = *imported.gameSectline;
    return QString();
}

// ---- what the emulator will do -----------------------------------------------------------

void OpenGame::chooseBuild(const Build &build)
{
    m_view.look(build, m_romPath, m_record.settingsPath, QDir::homePath());
}

void OpenGame::lookAgain()
{
    if (!m_romPath.isEmpty())
        m_view.look(m_view.build(), m_romPath, m_record.settingsPath, QDir::homePath());
}

EmulatorView OpenGame::emulatorView(const GameSettings &shown) const
{
    const GameRecord &record = m_record;
    if (!m_scan)
        return EmulatorView{};
    // Without a section the panel judges the file as it stands, since a build may read a header
    // that the lookup does not. With one, it judges the file that a save would write (as far as
    // the chosen build and the program's own reading need it), built in room kept from one call
    // to the next.
    FileAfterSave after{m_file.bytes(), 0, {}};
    std::optional<SectionValues> own;
    if (record.hasSection) {
        after = m_file.afterSave(record.code, shown, m_view.build().reading, m_afterSave);
        own = after.ownValues;
    }
    const BuildPanelText text =
        m_view.panel(*m_scan, after.bytes, after.linesBefore, record.code, own, shown,
                     m_showsPreviousGame, !record.settingsPath.isEmpty());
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

QString OpenGame::readMgba()
{
    if (m_mgbaConfig.isEmpty())
        return {};
    const mgba::OverrideReport report = m_mgba.lookup(m_mgbaConfig, m_record.code);
    m_mgbaValues = report.values;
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
    return {};
}

std::optional<GameSettings> OpenGame::useRomSettings(const GameSettings &shown)
{
    if (!m_scan)
        return std::nullopt;
    const BuildPanelText text = m_view.panel(*m_scan, std::string_view(), 0, m_record.code,
                                             std::nullopt, shown, m_showsPreviousGame, true);
    if (text.suggestion.settings)
        m_showsPreviousGame = false;
    return text.suggestion.settings;
}

} // namespace tamsel
