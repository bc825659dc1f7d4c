#include "apply.h"

#include "files/errors.h"
#include "files/replace.h"
#include "files/wholefile.h"

#include <QFile>

namespace tamsel {

namespace {

const QString applyFailed = QStringLiteral("Could not apply the suggestions to the settings file");
const QString undoFailed = QStringLiteral("Could not undo the last apply to the settings file");

// The file's bytes now: none when it does not exist, or why it cannot be read.
struct CurrentFile {
    std::optional<std::string> bytes;
    std::optional<Failure> failure;
};

CurrentFile readCurrent(const QString &path)
{
    ReadResult read = readWholeFile(path);
    if (read.failure && read.failure->number == error::fileNotFound)
        return {};
    if (read.failure)
        return {std::nullopt, read.failure};
    return {std::move(read.bytes), std::nullopt};
}

} // namespace

QString beforeApplyPath(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".before-apply");
}

ApplyResult applySections(const JudgedFile &judged, std::span<const SectionWrite> writes)
{
    ApplyResult result;
    const QString &path = judged.path;
    SectionsSaveResult built = saveSections(judged.bytes.value_or(std::string()), writes);
    if (built.outcome == SaveResult::Outcome::TooManyLines) {
        result.failure = Failure::of(
            applyFailed, path,
            QStringLiteral("a game's section would start past line %1, the last line the "
                           "program can count")
                .arg(maxLineNumber));
        return result;
    }

    // Another program may have written the file since it was judged.
    const CurrentFile now = readCurrent(path);
    if (now.failure) {
        result.failure = now.failure->said(applyFailed);
        return result;
    }
    if (now.bytes != judged.bytes) {
        result.outcome = ApplyResult::Outcome::Changed;
        return result;
    }
    if (judged.bytes && built.bytes == *judged.bytes) {
        result.outcome = ApplyResult::Outcome::Unchanged;
        return result;
    }

    // Both new files are written before either replaces anything, so a full disk or a folder
    // that cannot be written leaves both as they were.
    const QString keptPath = beforeApplyPath(path);
    PendingReplacement kept(keptPath);
    if (judged.bytes) {
        if (const auto failure = kept.write(*judged.bytes)) {
            result.failure =
                failure->said(QStringLiteral("Could not keep the settings file as it was in"));
            return result;
        }
    }
    PendingReplacement settings(path);
    if (const auto failure = settings.write(built.bytes)) {
        result.failure = failure->said(applyFailed);
        return result;
    }
    if (const auto failure = settings.commit()) {
        result.failure = failure->said(applyFailed);
        return result;
    }
    result.outcome = ApplyResult::Outcome::Written;
    if (judged.bytes) {
        if (const auto failure = kept.commit())
            result.failure = failure->said(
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
    const CurrentFile now = readCurrent(applied.path);
    return !now.failure && now.bytes == applied.after;
}

std::optional<Failure> undoApply(const AppliedFile &applied)
{
    const CurrentFile now = readCurrent(applied.path);
    if (now.failure)
        return now.failure->said(undoFailed);
    if (now.bytes != applied.after)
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
