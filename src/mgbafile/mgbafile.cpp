#include "mgbafile.h"

#include "files/bytetext.h"
#include "files/errors.h"
#include "files/replace.h"
#include "files/wholefile.h"
#include "mgbaview.h"

#include <QScopeGuard>

namespace tamsel::mgba {

namespace {

bool missing(const std::optional<Failure> &failure)
{
    return failure && failure->number == error::fileNotFound;
}

} // namespace

OverrideReport MgbaFile::lookup(const QString &path, std::string_view gameCode)
{
    OverrideReport report;
    ReadResult read = readWholeFile(path, std::move(m_readSpare));
    const auto keepBuffer = qScopeGuard([&] { m_readSpare = std::move(read.bytes); });
    m_current.clear();
    if (read.failure) {
        m_seenFile.clear();
        if (!missing(read.failure))
            report.failure = read.failure->said(QStringLiteral("Could not read mGBA's file"));
        return report;
    }
    m_seenFile = path;
    report.values = lookupOverride(read.bytes, gameCode);
    m_current.swap(read.bytes);
    return report;
}

std::optional<Failure> MgbaFile::save(const QString &path, std::string_view gameCode,
                                      const GameSettings &shown)
{
    const QString failed = QStringLiteral("Could not save to mGBA's file");
    ReadResult read = readWholeFile(path, std::move(m_readSpare));
    OverrideSaveResult result;
    const auto keepBuffers = qScopeGuard([&] {
        m_readSpare = std::move(read.bytes);
        m_buildSpare = std::move(result.bytes);
    });
    if (read.failure && (!missing(read.failure) || m_seenFile == path))
        return read.failure->said(failed);
    result = saveOverride(read.bytes, gameCode, shown, std::move(m_buildSpare));
    if (result.outcome == OverrideSaveResult::Outcome::Unnamed)
        return Failure::of(failed, path,
                           QStringLiteral("mGBA cannot name an override for the game code \"%1\"")
                               .arg(bytesAsText(gameCode)));
    if (const auto failure = replaceFile(path, result.bytes))
        return failure->said(failed);
    m_seenFile = path;
    m_current.swap(result.bytes);
    return std::nullopt;
}

OverrideValues MgbaFile::valuesAfterSave(std::string_view gameCode, const GameSettings &shown) const
{
    const OverrideSaveResult after = saveOverride(m_current, gameCode, shown);
    if (after.outcome != OverrideSaveResult::Outcome::Written)
        return lookupOverride(m_current, gameCode);
    return lookupOverride(after.bytes, gameCode);
}

bool MgbaFile::saveChanges(std::string_view gameCode, const GameSettings &shown) const
{
    return saveChangesOverride(m_current, gameCode, shown);
}

} // namespace tamsel::mgba
