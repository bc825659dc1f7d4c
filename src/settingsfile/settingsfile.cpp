#include "settingsfile.h"

#include "exchange.h"
#include "files/errors.h"
#include "files/replace.h"
#include "files/wholefile.h"
#include "save.h"

#include <QFileInfo>
#include <QScopeGuard>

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
        report.result = lookupSection(read.bytes, gameCode);
        remember(path);
        m_current.swap(read.bytes);
    }
    m_readSpare = std::move(read.bytes);
    return report;
}

SavedSection SettingsFile::save(const QString &path, std::string_view gameCode,
                                const GameSettings &shown)
{
    SavedSection report;
    m_saved.reset();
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
    result = saveSection(read.bytes, gameCode, shown, std::move(m_buildSpare));
    if (result.outcome == SaveResult::Outcome::TooManyLines) {
        report.failure = Failure::of(saveFailed, path, pastLastLine("game's section"));
        return report;
    }
    if (const auto failure = replaceFile(path, result.bytes)) {
        report.failure = failure->said(saveFailed);
        return report;
    }
    report.sectline = result.sectline;
    remember(path);
    // The section written is the last in the file, the only copy: read on its own, it gives
    // what a lookup of the whole file would.
    const std::string_view written = std::string_view(result.bytes).substr(result.sectionBegin);
    m_saved = Saved{std::string(gameCode), shown, lookupSection(written, gameCode).values};
    m_current.swap(result.bytes);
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
    const ReadResult current = readWholeFile(path);
    if (current.failure && (!missing(current.failure) || readEarlier(path))) {
        report.failure = current.failure->said(importFailed);
        return report;
    }
    ImportResult result = tamsel::importSection(current.bytes, config.bytes);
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
    if (const auto failure = replaceFile(path, result.bytes)) {
        report.failure = failure->said(importFailed);
        return report;
    }
    const LookupResult lookup = lookupSection(result.bytes, gameCode);
    if (lookup.found())
        report.gameSectline = lookup.line;
    remember(path);
    m_current = std::move(result.bytes);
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

std::string_view SettingsFile::bytesAfterSave(std::string_view gameCode, const GameSettings &shown,
                                              std::string &buffer) const
{
    if (m_saved && m_saved->gameCode == gameCode && m_saved->shown == shown)
        return m_current; // a save of the same settings changes nothing
    buffer = saveSection(m_current, gameCode, shown, std::move(buffer)).bytes;
    return buffer;
}

} // namespace tamsel
