#include "apply.h"

#include "files/errors.h"
#include "files/replace.h"
#include "files/samefile.h"

#include <QFile>

#include <cerrno>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tamsel {

namespace {

const QString applyFailed = QStringLiteral("Could not apply the suggestions to the settings file");
const QString undoFailed = QStringLiteral("Could not undo the last apply to the settings file");

const QString beforeApplyEnd = QStringLiteral(".before-apply");

} // namespace

QString beforeApplyPath(const QString &settingsPath)
{
    return settingsPath + beforeApplyEnd;
}

FilePath beforeApplyPath(const FilePath &settingsPath)
{
    return settingsPath.withSuffix(beforeApplyEnd);
}

ApplyResult applySections(const JudgedFile &judged, std::span<const SectionWrite> writes,
                          std::string buffer)
{
    ApplyResult result;
    const FilePath &path = judged.path;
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
    // New files that a killed apply left beside the two files are removed, whether or not this
    // apply writes (a write clears them itself).
    const auto removeLeft = [&] {
        removeLeftNewFiles(path, PendingReplacement::Links::WriteThrough);
        removeLeftNewFiles(beforeApplyPath(path), PendingReplacement::Links::Replace);
    };
    SectionsSaveResult built = saveSections(before, writes, std::move(buffer));
    if (built.outcome == SaveResult::Outcome::TooManyLines) {
        removeLeft();
        if (!changedSinceJudged())
            result.failure = Failure::of(
                applyFailed, path.text(),
                QStringLiteral("a game's section would start past line %1, the last line the "
                               "program can count")
                    .arg(maxLineNumber));
        return result;
    }
    if (judged.bytes && built.bytes == *judged.bytes) {
        removeLeft();
        if (!changedSinceJudged())
            result.outcome = ApplyResult::Outcome::Unchanged;
        return result;
    }

    // Both new files are made and on the disk before either replaces anything, so a full
    // disk, a failed sync or a folder that cannot be written leaves both as they were.
    PendingReplacement settings(path);
    std::optional<Failure> failure = settings.write(built.bytes);
    if (failure)
        failure = failure->said(applyFailed);
    const QString keepFailed = QStringLiteral("Could not keep the settings file as it was in");
    // The copy is replaced as a name of its own: a link put there is replaced, never followed.
    PendingReplacement kept(beforeApplyPath(path), PendingReplacement::Links::Replace);
    if (!failure && judged.bytes) {
        // Where the file system allows, the copy is a second link to the file itself, which the
        // replace then leaves alone: nothing is copied. Elsewhere it is a copy of the bytes,
        // with the file's mode.
        kept.keepModeOf(settings.target());
        if (!kept.linkFrom(settings.target()))
            if (auto notKept = kept.write(*judged.bytes))
                failure = notKept->said(keepFailed);
    }
    if (!failure)
        if (auto notSynced = settings.sync())
            failure = notSynced->said(applyFailed);
    if (!failure && judged.bytes)
        if (auto notSynced = kept.sync())
            failure = notSynced->said(keepFailed);
    // Another program may have written the file since it was judged, and that is said before
    // anything else. It is read for it as late as it can be: with both new files on the disk.
    const Comparison now = compareWith(path, judged.bytes.get());
    if (now.failure) {
        result.failure = now.failure->said(applyFailed);
        return result;
    }
    if (!now.same) {
        result.outcome = ApplyResult::Outcome::Changed;
        return result;
    }
    if (failure) {
        result.failure = std::move(failure);
        return result;
    }
    // The copy takes its name first, so that whenever the new file is in place the file as it
    // was is kept beside it. Without a file there was nothing to keep, and an older copy stays:
    // it may be the only one left.
    if (judged.bytes) {
        if (auto notKept = kept.commit()) {
            result.failure = notKept->said(keepFailed);
            return result;
        }
        // On one file system its journal keeps the two renames in order; across two, the
        // copy's rename is waited for.
        if (!kept.sameFileSystemAs(settings))
            if (auto notKept = kept.syncFolder()) {
                result.failure = notKept->said(keepFailed);
                return result;
            }
    }
    // Looked at once more right before the rename: the same file, size and time of writing.
    if (identityOf(path) != now.identity) {
        result.outcome = ApplyResult::Outcome::Changed;
        return result;
    }
    if (const auto committed = settings.commit()) {
        result.failure = committed->said(applyFailed);
        return result;
    }
    result.outcome = ApplyResult::Outcome::Written;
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
        return Failure::of(undoFailed, applied.path.text(),
                           QStringLiteral("it has changed since the apply, and undoing it would "
                                          "lose those changes"));
    if (!applied.before) {
#ifdef Q_OS_UNIX
        if (::unlink(applied.path.bytes().constData()) != 0)
            return Failure::of(undoFailed, applied.path.text(), reason::ofErrno(errno));
#else
        QFile made(applied.path.text());
        if (!made.remove())
            return Failure::of(undoFailed, applied.path.text(), made.errorString());
#endif
        return std::nullopt;
    }
    if (const auto failure = replaceFile(applied.path, *applied.before))
        return failure->said(undoFailed);
    return std::nullopt;
}

} // namespace tamsel
