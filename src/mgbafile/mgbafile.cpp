#include "mgbafile.h"

#include "configfile.h"
#include "files/bytetext.h"
#include "files/errors.h"
#include "files/replace.h"
#include "files/wholefile.h"

#include <QScopeGuard>

namespace tamsel::mgba {

namespace {

bool missing(const std::optional<Failure> &failure)
{
    return failure && failure->number == error::fileNotFound;
}

const QString saveFailed = QStringLiteral("Could not save to mGBA's file");

Failure unnamed(const FilePath &path, std::string_view gameCode)
{
    return Failure::of(saveFailed, path.text(),
                       QStringLiteral("mGBA cannot name an override for the game code \"%1\"")
                           .arg(bytesAsText(gameCode)));
}

QString writtenMeanwhile()
{
    return QStringLiteral("another program wrote it since it was read; save again to build on "
                          "what it holds now");
}

// mGBA 0.10 splits lines on LF only (measured: an override in a file of CR-only lines is not
// applied), so such a file is one line to it, and lines written into it would mix endings.
std::optional<Failure> crOnly(const FilePath &path, std::string_view bytes)
{
    if (bytes.find('\n') != std::string_view::npos || bytes.find('\r') == std::string_view::npos)
        return std::nullopt;
    return Failure::of(saveFailed, path.text(),
                       QStringLiteral("its lines end in CR alone, which mGBA does not take as "
                                      "line ends (it reads the file as one line), and lines "
                                      "written into it would mix line endings"));
}

} // namespace

std::optional<Failure> MgbaFile::readForSave(const FilePath &path, ReadResult &read)
{
    read = readWholeFile(path, std::move(m_readSpare));
    // A file that is not there is made, unless it was there when last read or written.
    if (read.failure && (!missing(read.failure) || m_seenFile == path))
        return read.failure->said(saveFailed);
    if (!read.failure)
        return crOnly(path, read.bytes);
    return std::nullopt;
}

OverrideReport MgbaFile::lookup(const FilePath &path, std::string_view gameCode)
{
    OverrideReport report;
    ReadResult read = readWholeFile(path, std::move(m_readSpare));
    const auto keepBuffer = qScopeGuard([&] { m_readSpare = std::move(read.bytes); });
    m_current.clear();
    m_currentCode = gameCode;
    m_currentValues = {};
    m_prepared.ready = false;
    if (read.failure) {
        m_seenFile = QString();
        if (!missing(read.failure))
            report.failure = read.failure->said(QStringLiteral("Could not read mGBA's file"));
        return report;
    }
    m_seenFile = path;
    report.values = m_currentValues = lookupOverride(read.bytes, gameCode);
    m_current.swap(read.bytes);
    return report;
}

std::optional<Failure> MgbaFile::save(const FilePath &path, std::string_view gameCode,
                                      const GameSettings &shown)
{
    ReadResult read;
    const auto keepBuffer = qScopeGuard([&] { m_readSpare = std::move(read.bytes); });
    if (auto failure = readForSave(path, read))
        return failure;
    // Another program may have written the file since it was read: the save is built on the
    // bytes there now, and the one prepared on the bytes read before serves only where they
    // are still the same.
    if (read.failure || m_seenFile != path || read.bytes != m_current) {
        m_current.swap(read.bytes);
        m_seenFile = read.failure ? QString() : path;
        m_currentCode.reset();
        m_prepared.ready = false;
    }
    return writePrepared(path, gameCode, shown);
}

std::optional<Failure> MgbaFile::saveAsJustRead(const FilePath &path, std::string_view gameCode,
                                                const GameSettings &shown)
{
    // A file that was not there when just read is looked for again: the rule for making it
    // depends on what stood there before.
    if (m_seenFile != path)
        return save(path, gameCode, shown);
    return writePrepared(path, gameCode, shown);
}

std::optional<Failure> MgbaFile::writePrepared(const FilePath &path, std::string_view gameCode,
                                               const GameSettings &shown)
{
    if (m_seenFile == path)
        if (auto failure = crOnly(path, m_current))
            return failure;
    const PreparedSave &saved = prepared(gameCode, shown);
    if (!saved.written)
        return unnamed(path, gameCode);
    bool changed = false;
    if (const auto failure = replaceFileIfStill(path, m_seenFile == path ? &m_current : nullptr,
                                                saved.bytes, changed))
        return failure->said(saveFailed);
    if (changed)
        return Failure::of(saveFailed, path.text(), writtenMeanwhile());
    m_seenFile = path;
    m_current.assign(saved.bytes);
    m_currentCode = gameCode;
    m_currentValues = saved.after;
    // A second save of the same settings changes nothing, so the prepared save stays valid.
    return std::nullopt;
}

std::optional<Failure> MgbaFile::save(const FilePath &path, const std::vector<GameOverride> &games)
{
    ReadResult read;
    const auto keepBuffer = qScopeGuard([&] { m_readSpare = std::move(read.bytes); });
    std::string bytes;
    // Another program may write the file meanwhile: it is compared with the bytes read right
    // before the rename, and a file that changed is read and written again, once.
    for (int attempt = 1;; ++attempt) {
        if (auto failure = readForSave(path, read))
            return failure;
        bytes = read.bytes;
        for (const GameOverride &game : games) {
            OverrideSaveResult result = saveOverride(bytes, game.gameCode, game.settings);
            if (result.outcome == OverrideSaveResult::Outcome::Unnamed)
                return unnamed(path, game.gameCode);
            bytes.swap(result.bytes);
        }
        bool changed = false;
        if (const auto failure =
                replaceFileIfStill(path, read.failure ? nullptr : &read.bytes, bytes, changed))
            return failure->said(saveFailed);
        if (!changed)
            break;
        if (attempt == 2)
            return Failure::of(saveFailed, path.text(),
                               QStringLiteral("another program wrote it while the overrides were "
                                              "written, twice over"));
    }
    m_seenFile = path;
    m_current.swap(bytes);
    m_currentCode.reset();
    m_prepared.ready = false;
    return std::nullopt;
}

const MgbaFile::PreparedSave &MgbaFile::prepared(std::string_view gameCode,
                                                 const GameSettings &shown) const
{
    PreparedSave &p = m_prepared;
    if (p.ready && p.code == gameCode && p.shown == shown)
        return p;
    OverrideSaveResult result = saveOverride(m_current, gameCode, shown, std::move(p.bytes));
    p.ready = true;
    p.code = gameCode;
    p.shown = shown;
    p.written = result.outcome == OverrideSaveResult::Outcome::Written;
    p.bytes = std::move(result.bytes);
    p.after = p.written ? lookupOverride(p.bytes, gameCode) : currentValues(gameCode);
    return p;
}

OverrideValues MgbaFile::currentValues(std::string_view gameCode) const
{
    return m_currentCode == gameCode ? m_currentValues : lookupOverride(m_current, gameCode);
}

OverrideValues MgbaFile::valuesAfterSave(std::string_view gameCode, const GameSettings &shown) const
{
    return prepared(gameCode, shown).after;
}

bool MgbaFile::saveChanges(std::string_view gameCode, const GameSettings &shown) const
{
    const OverrideValues before = currentValues(gameCode);
    if (!before.hasOverride)
        return false;
    const PreparedSave &saved = prepared(gameCode, shown);
    return saved.written
           && (saved.after.saveType != before.saveType || saved.after.hardware != before.hardware);
}

} // namespace tamsel::mgba
