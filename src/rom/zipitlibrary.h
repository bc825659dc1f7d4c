#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>

namespace tamsel {

// ExtractFile's three switches.
struct ExtractSwitches {
    bool junkPaths = false;  // write the file under the last step of its name only
    bool ignoreCase = false; // match the entry's name without regard to letter case
    bool overwrite = true;   // replace a file of that name that is already there
};

// The zipit library, loaded the first time an archive is opened.
class ZipitLibrary {
public:
    // Where to look, in order and by absolute paths only: the program's own folder, then the
    // installed library folder with and without the system's multiarch folder.
    static QStringList defaultCandidates();
    // The same, for a program that lives in `programFolder`.
    static QStringList candidatesFor(const QString &programFolder);

    explicit ZipitLibrary(QStringList candidates = defaultCandidates());

    // Loads the library on the first call; false (with errorString()) when it cannot be had.
    bool load();
    QString errorString() const { return m_error; }
    // The file that was loaded.
    QString fileName() const { return m_library.fileName(); }

    // Calls ExtractFile. The two buffers are handed over writable and taken back afterwards.
    int extractFile(QByteArray &archivePath, QByteArray &entryName, const QByteArray &folder,
                    ExtractSwitches switches = {});

    // Calls InflateEntry: the entry whose stored name is `entryName` inflated into `buffer`
    // (`capacity` bytes), nothing written to disk; `size` receives the bytes inflated.
    // `onPiece`, when given, sees each piece as it comes and returns false to stop.
    int inflateEntry(const QByteArray &archivePath, const QByteArray &entryName, char *buffer,
                     long capacity, long &size,
                     const std::function<bool(std::string_view piece)> &onPiece = {});

    // What a result of ExtractFile or InflateEntry means, for a message.
    static QString describeResult(int result);

private:
    using ExtractFileFn = short (*)(char *, char *, const char *, short, short, short);
    using InflateEntryFn = short (*)(const char *, const char *, char *, long, long *,
                                     int (*)(void *, const char *, long), void *);

    QStringList m_candidates;
    QLibrary m_library;
    ExtractFileFn m_extractFile = nullptr;
    InflateEntryFn m_inflateEntry = nullptr;
    QString m_error;
};

} // namespace tamsel
