#include "settingsfile.h"

#include "exchange.h"
#include "files/errors.h"
#include "files/replace.h"
#include "files/wholefile.h"
#include "save.h"
#include "sections.h"
#include "settingline.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace tamsel {

namespace {

const QString saveFailed = QStringLiteral("Could not save to the settings file");
const QString importFailed = QStringLiteral("Could not import into the settings file");

QString pastLastLine(const char *what)
{
    return QStringLiteral("the %1 would start past line %2, the last line the program can count")
        .arg(QLatin1String(what))
        .arg(maxLineNumber);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool missing(const std::optional<Failure> &failure)
{
    return failure && failure->number == error::fileNotFound;
}

// Another program's edit that lands while a command writes is never written over.
QString writtenMeanwhile()
{
    return QStringLiteral("another program wrote it while it was being written; nothing of "
                          "that was lost, try again to build on what it holds now");
}

} // namespace

void SettingsFile::remember(const QString &path)
{
    m_recordFile = path;
    m_recordValid = true;
}

void SettingsFile::forget()
{
    m_recordValid = false;
}

bool SettingsFile::readEarlier(const QString &path) const
{
    // A file that was there when it was read and is gone now was moved or deleted: it is not
    // made anew with one section in it.
    return m_recordValid && m_recordFile == path;
}

LookupReport SettingsFile::lookup(const QString &path, std::string_view gameCode)
{
    LookupReport report;
    m_saved.reset();
    ReadResult read = readWholeFile(path, std::move(m_readSpare));
    if (read.failure) {
        forget();
        report.failure = read.failure;
    } else {
        m_current.swap(read.bytes);
        m_game.reset();
        report.result = lookupSection(m_current, gameCode, gameInFile(gameCode).copies);
        remember(path);
    }
    m_readSpare = std::move(read.bytes);
    return report;
}

SavedSection SettingsFile::save(const QString &path, std::string_view gameCode,
                                const GameSettings &shown)
{
    SavedSection report;
    m_saved.reset();
    // The file's state before it is read: the save replaces the file only while it is still
    // in that state.
    const std::optional<FileIdentity> before = identityOf(path);
    ReadResult read = readWholeFile(path, std::move(m_readSpare));
    SaveResult result;
    // Whatever happens, the two large buffers are kept for the next command.
    const auto keepBuffers = qScopeGuard([&] {
        m_readSpare = std::move(read.bytes);
        m_buildSpare = std::move(result.bytes);
    });

    if (read.failure && (!missing(read.failure) || readEarlier(path))) {
        report.failure = read.failure->said(saveFailed);
        return report;
    }
    const std::vector<HeaderCandidate> candidates = findHeaderCandidates(read.bytes, gameCode);
    result = saveSection(read.bytes, gameCode, shown, copiesOf(read.bytes, gameCode, candidates),
                         std::move(m_buildSpare));
    if (result.outcome == SaveResult::Outcome::TooManyLines) {
        report.failure = Failure::of(saveFailed, path, pastLastLine("game's section"));
        return report;
    }
    bool changed = false;
    if (const auto failure = replaceFileIfUnchanged(path, before, result.bytes, changed)) {
        report.failure = failure->said(saveFailed);
        return report;
    }
    if (changed) {
        report.failure = Failure::of(saveFailed, path, writtenMeanwhile());
        return report;
    }
    report.sectionLine = result.sectionLine;
    remember(path);
    // The section written is the last in the file, the only copy: read on its own, it gives
    // what a lookup of the whole file would.
    const std::string_view written = std::string_view(result.bytes).substr(result.sectionBegin);
    std::vector<std::string> leftIn;
    for (const HeaderCandidate &candidate : candidates) {
        const std::string_view line =
            std::string_view(read.bytes).substr(candidate.begin, candidate.end - candidate.begin);
        if (!isHeaderOf(lineAfterMark(read.bytes, candidate.begin, candidate.end), gameCode))
            leftIn.emplace_back(line);
    }
    m_saved = Saved{std::string(gameCode),
                    shown,
                    lookupSection(written, gameCode).values,
                    result.sectionBegin,
                    result.sectionLine,
                    std::move(leftIn)};
    m_current.swap(result.bytes);
    m_game.reset();
    return report;
}

std::optional<Failure> SettingsFile::exportSection(const QString &path, std::string_view gameCode,
                                                   const QString &configPath)
{
    if (sameFile(configPath, path))
        return Failure::of(QStringLiteral("Could not export to"), configPath,
                           QStringLiteral("it is the settings file itself; choose another name for "
                                          "the config file"));
    const ReadResult read = readWholeFile(path);
    if (read.failure)
        return read.failure->said(QStringLiteral("Could not read the settings file"),
                                  QStringLiteral("No config file was written."));
    if (const auto failure = replaceFile(configPath, tamsel::exportSection(read.bytes, gameCode)))
        return failure->said(QStringLiteral("Could not write the config file"));
    return std::nullopt;
}

ImportedSection SettingsFile::importSection(const QString &path, const QString &configPath,
                                            std::string_view gameCode)
{
    ImportedSection report;
    m_saved.reset();
    const ReadResult config = readWholeFile(configPath);
    if (config.failure) {
        report.failure = config.failure->said(QStringLiteral("Could not read the config file"));
        return report;
    }
    const std::optional<FileIdentity> before = identityOf(path);
    ReadResult current = readWholeFile(path, std::move(m_readSpare));
    ImportResult result;
    // Whatever happens, the two large buffers are kept for the next command.
    const auto keepBuffers = qScopeGuard([&] {
        m_readSpare = std::move(current.bytes);
        m_buildSpare = std::move(result.bytes);
    });
    if (current.failure && (!missing(current.failure) || readEarlier(path))) {
        report.failure = current.failure->said(importFailed);
        return report;
    }
    result = tamsel::importSection(current.bytes, config.bytes, std::move(m_buildSpare));
    switch (result.outcome) {
    case ImportResult::Outcome::Written:
        break;
    case ImportResult::Outcome::EmptyConfig:
        report.failure =
            Failure::of(QStringLiteral("Could not import"), configPath,
                        QStringLiteral("the config file is empty, so it holds no section"));
        return report;
    case ImportResult::Outcome::NotAHeader:
        report.failure =
            Failure::of(QStringLiteral("Could not import"), configPath,
                        QStringLiteral("its first line is not a section header, \"[\", "
                                       "a game code and \"]\", so it holds no section"));
        return report;
    case ImportResult::Outcome::TooManyLines:
        report.failure = Failure::of(importFailed, path, pastLastLine("imported section"));
        return report;
    }
    bool changed = false;
    if (const auto failure = replaceFileIfUnchanged(path, before, result.bytes, changed)) {
        report.failure = failure->said(importFailed);
        return report;
    }
    if (changed) {
        report.failure = Failure::of(importFailed, path, writtenMeanwhile());
        return report;
    }
    // The game's own section imported: every other copy of it was taken out, so the imported
    // header is its first. Another game's leaves the game's copies where they were.
    if (equalsIgnoringCase(result.code, gameCode)) {
        report.gameSectionLine = result.sectionLine;
    } else {
        const LookupResult lookup = lookupSection(result.bytes, gameCode);
        if (lookup.hasSection())
            report.gameSectionLine = lookup.line;
    }
    remember(path);
    m_current.swap(result.bytes);
    m_game.reset();
    return report;
}

SectionValues SettingsFile::valuesAfterSave(std::string_view gameCode,
                                            const GameSettings &shown) const
{
    if (m_saved && m_saved->gameCode == gameCode && m_saved->shown == shown)
        return m_saved->values; // a save of the same settings changes nothing
    // What a save would write, kept lines included, read back as the emulator reads it.
    const SaveResult after = saveSection(m_current, gameCode, shown);
    return lookupSection(after.bytes, gameCode).values;
}

const SettingsFile::GameInFile &SettingsFile::gameInFile(std::string_view gameCode) const
{
    if (!m_game || m_game->gameCode != gameCode) {
        GameInFile game{std::string(gameCode), findHeaderCandidates(m_current, gameCode), {}, {}};
        game.copies = copiesOf(m_current, gameCode, game.candidates);
        m_game = std::move(game);
    }
    return *m_game;
}

std::size_t SettingsFile::lines(const GameInFile &game) const
{
    if (!game.lines) {
        // The lines before the first copy are known when it is within the line limit.
        const SectionCopies &copies = game.copies;
        game.lines =
            copies.firstShown
                ? std::size_t(copies.firstLine - 1)
                      + countLines(std::string_view(m_current).substr(copies.copies.front().begin))
                : countLines(m_current);
    }
    return *game.lines;
}

FileAfterSave SettingsFile::afterSave(std::string_view gameCode, const GameSettings &shown,
                                      const ReadingRules &rules, std::string &buffer) const
{
    // A build that ends lines at an LF only reads a file with lone CRs in lines of its own,
    // which the section alone does not show: it reads the whole file.
    if (!rules.loneCrEndsLine && hasLoneCr(m_current)) {
        const bool savedNow = m_saved && m_saved->gameCode == gameCode && m_saved->shown == shown;
        if (savedNow)
            return FileAfterSave{m_current, 0, m_saved->values};
        const GameInFile &file = gameInFile(gameCode);
        buffer = saveSection(m_current, gameCode, shown, file.copies, std::move(buffer)).bytes;
        return FileAfterSave{buffer, 0, lookupSection(buffer, gameCode).values};
    }
    const bool savedNow = m_saved && m_saved->gameCode == gameCode && m_saved->shown == shown;
    if (savedNow
        && std::none_of(
            m_saved->leftIn.begin(), m_saved->leftIn.end(),
            [&](const std::string &line) { return isBuildHeader(line, gameCode, rules); }))
        // A save of the same settings changes nothing, and the section it wrote is the first
        // header of the game either reading takes.
        return FileAfterSave{std::string_view(m_current).substr(m_saved->sectionBegin),
                             std::size_t(m_saved->sectionLine - 1), m_saved->values};
    const GameInFile &file = gameInFile(gameCode);
    const std::vector<HeaderCandidate> &candidates = file.candidates;
    const auto lineOf = [&](const HeaderCandidate &candidate) {
        return std::string_view(m_current).substr(candidate.begin, candidate.end - candidate.begin);
    };
    if (savedNow) {
        // The file as it stands, from the first header of the game either reading takes.
        std::size_t start = m_current.size();
        for (const HeaderCandidate &candidate : candidates)
            if (isHeaderOf(lineAfterMark(m_current, candidate.begin, candidate.end), gameCode)
                || isBuildHeader(lineOf(candidate), gameCode, rules, candidate.begin == 0)) {
                start = candidate.begin;
                break;
            }
        return FileAfterSave{std::string_view(m_current).substr(start),
                             countLines(std::string_view(m_current).substr(0, start)),
                             m_saved->values};
    }
    // The save takes out every copy the program's reading finds and appends one: where the
    // other reading takes no header the save leaves in, that one is all either finds.
    bool leftIn = false;
    for (const HeaderCandidate &candidate : candidates)
        leftIn = leftIn
                 || (!isHeaderOf(lineAfterMark(m_current, candidate.begin, candidate.end), gameCode)
                     && isBuildHeader(lineOf(candidate), gameCode, rules, candidate.begin == 0));
    if (!leftIn) {
        std::optional<AppendedSection> appended = sectionSaveAppends(
            m_current, lines(file), gameCode, shown, file.copies, std::move(buffer));
        if (appended) {
            buffer = std::move(appended->bytes);
            return FileAfterSave{buffer, appended->linesBefore,
                                 lookupSection(buffer, gameCode).values};
        }
    }
    buffer = saveSection(m_current, gameCode, shown, file.copies, std::move(buffer)).bytes;
    return FileAfterSave{buffer, 0, lookupSection(buffer, gameCode).values};
}

} // namespace tamsel
