#include "apply.h"

#include "files/errors.h"
#include "files/readbuffer.h"
#include "files/regularfile.h"
#include "files/replace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamsel {

namespace {

const QString applyFailed = QStringLiteral("Could not apply the suggestions to the settings file");
const QString undoFailed = QStringLiteral("Could not undo the last apply to the settings file");

// Whether the file holds exactly `bytes` (null: the file is not there), read a piece at a time
// and compared as it comes, so nothing of the file's size is held twice.
struct Comparison {
    bool same = false;
    std::optional<Failure> failure;
};

Comparison compareWith(const QString &path, const std::string *bytes)
{
    RegularFile file(path);
    if (!file.isOpen()) {
        if (file.failure()->number == error::fileNotFound)
            return {!bytes, std::nullopt};
        return {false, file.failure()};
    }
    if (!bytes || file.size() != qint64(bytes->size()))
        return {false, std::nullopt};
    const ReadBuffer piece(filePieceSize);
    std::size_t at = 0;
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n < 0)
            return {false, file.failure()};
        if (n == 0)
            return {at == bytes->size(), std::nullopt};
        if (at + std::size_t(n) > bytes->size()
            || std::memcmp(piece.data(), bytes->data() + at, std::size_t(n)) != 0)
            return {false, std::nullopt};
        at += std::size_t(n);
    }
}

// The settings file as it was, put beside it under its own name by commit() and dropped
// otherwise. Where the file system allows, it is a second link to the file itself, which the
// replace then leaves alone: nothing is copied and nothing waits for the disk. Elsewhere it is
// a copy of the bytes.
class KeptCopy {
public:
    explicit KeptCopy(const QString &path) : m_path(path), m_copy(path) {}
    ~KeptCopy()
    {
        if (!m_link.isEmpty())
            QFile::remove(m_link);
    }
    KeptCopy(const KeptCopy &) = delete;
    KeptCopy &operator=(const KeptCopy &) = delete;

    std::optional<Failure> prepare(const QString &original, const std::string &bytes)
    {
#ifdef Q_OS_UNIX
        if (QFileInfo(m_path).isDir())
            return Failure::of(QStringLiteral("Could not write"), m_path, reason::isFolder());
        // A name of its own beside the copy's, so that no other file is touched before commit.
        const QString link = m_path
                             + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(),
                                                             8, 16, QLatin1Char('0'));
        if (::linkat(AT_FDCWD, QFile::encodeName(original).constData(), AT_FDCWD,
                     QFile::encodeName(link).constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            m_link = link;
            return std::nullopt;
        }
#else
        Q_UNUSED(original);
#endif
        return m_copy.write(bytes);
    }

    std::optional<Failure> commit()
    {
#ifdef Q_OS_UNIX
        if (!m_link.isEmpty()) {
            const QString link = std::exchange(m_link, QString());
            if (::rename(QFile::encodeName(link).constData(), QFile::encodeName(m_path).constData())
                == 0)
                return std::nullopt;
            const QString why = reason::ofErrno(errno);
            QFile::remove(link);
            return Failure::of(QStringLiteral("Could not write"), m_path, why);
        }
#endif
        return m_copy.commit();
    }

private:
    QString m_path;
    QString m_link; // the second link, until it is renamed over the copy's name
    PendingReplacement m_copy;
};

} // namespace

QString beforeApplyPath(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".before-apply");
}

ApplyResult applySections(const JudgedFile &judged, std::span<const SectionWrite> writes,
                          std::string buffer)
{
    ApplyResult result;
    const QString &path = judged.path;
    const std::string_view before = judgedView(judged.bytes);
    // Another program may have written the file since it was judged, and that is said before
    // anything else. The file is read for it as late as it can be: once the new file is written
    // and the disk is busy with it.
    const auto changedSinceJudged = [&] {
        const Comparison now = compareWith(path, judged.bytes.get());
        if (now.failure)
            result.failure = now.failure->said(applyFailed);
        else if (!now.same)
            result.outcome = ApplyResult::Outcome::Changed;
        return now.failure || !now.same;
    };
    SectionsSaveResult built = saveSections(before, writes, std::move(buffer));
    if (built.outcome == SaveResult::Outcome::TooManyLines) {
        if (!changedSinceJudged())
            result.failure = Failure::of(
                applyFailed, path,
                QStringLiteral("a game's section would start past line %1, the last line the "
                               "program can count")
                    .arg(maxLineNumber));
        return result;
    }
    if (judged.bytes && built.bytes == *judged.bytes) {
        if (!changedSinceJudged())
            result.outcome = ApplyResult::Outcome::Unchanged;
        return result;
    }

    // Both new files are made before either replaces anything, so a full disk or a folder
    // that cannot be written leaves both as they were.
    PendingReplacement settings(path);
    std::optional<Failure> failure = settings.write(built.bytes);
    if (failure)
        failure = failure->said(applyFailed);
    const QString keptPath = beforeApplyPath(path);
    KeptCopy kept(keptPath);
    if (!failure && judged.bytes) {
        failure = kept.prepare(path, *judged.bytes);
        if (failure)
            failure =
                failure->said(QStringLiteral("Could not keep the settings file as it was in"));
    }
    if (changedSinceJudged())
        return result;
    if (failure) {
        result.failure = std::move(failure);
        return result;
    }
    if (const auto committed = settings.commit()) {
        result.failure = committed->said(applyFailed);
        return result;
    }
    result.outcome = ApplyResult::Outcome::Written;
    if (judged.bytes) {
        if (const auto notKept = kept.commit())
            result.failure = notKept->said(
                QStringLiteral("The settings file was written, but its former bytes could not be "
                               "kept in"),
                QStringLiteral("Undo still puts them back while the program runs."));
    } else if (QFile::exists(keptPath)) {
        QFile::remove(keptPath); // it holds a file from before an earlier apply
    }
    result.applied = {path, judged.bytes, std::move(built.bytes)};
    result.sections = std::move(built.sections);
    return result;
}

bool canUndo(const AppliedFile &applied)
{
    const Comparison now = compareWith(applied.path, &applied.after);
    return !now.failure && now.same;
}

std::optional<Failure> undoApply(const AppliedFile &applied)
{
    const Comparison now = compareWith(applied.path, &applied.after);
    if (now.failure)
        return now.failure->said(undoFailed);
    if (!now.same)
        return Failure::of(undoFailed, applied.path,
                           QStringLiteral("it has changed since the apply, and undoing it would "
                                          "lose those changes"));
    if (!applied.before) {
        QFile made(applied.path);
        if (!made.remove())
            return Failure::of(undoFailed, applied.path, made.errorString());
        return std::nullopt;
    }
    if (const auto failure = replaceFile(applied.path, *applied.before))
        return failure->said(undoFailed);
    return std::nullopt;
}

} // namespace tamsel
