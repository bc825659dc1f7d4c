#pragma once

#include "linelists.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <string_view>

namespace tamsel {
class frmMain;
}
class ScriptedUserInterface;

namespace fixtures {

// The emulator's own settings file, as distributed. It lives in the shared fixtures folder
// beside the project; a test that needs it skips, saying so, when that folder is not there.
QString sharedSettingsFile();
#define TAMSEL_REQUIRE_SHARED_FIXTURE()                                                            \
    do {                                                                                           \
        if (!QFile::exists(fixtures::sharedSettingsFile()))                                        \
            QSKIP(qPrintable(QStringLiteral("the shared fixture %1 is not there")                  \
                                 .arg(fixtures::sharedSettingsFile())));                           \
    } while (false)

// ROM images, archives and settings files: every test makes them here.

// A ROM image of `size` bytes (at least 176) with the given title and code in its header.
QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size = 512);
// Writes that image at `path` and gives the path back.
QString writeRom(const QString &path, const QByteArray &title12, const QByteArray &code4,
                 int size = 512);

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    bool deflate = true; // otherwise stored
};

// A ZIP archive written by libzip at `path`, holding `entries` in this order; false when
// libzip fails.
bool writeZip(const QString &path, const QList<ZipEntry> &entries);
// The bytes of a ZIP archive laid out here byte by byte: every entry stored whatever its
// `deflate`, no extra fields, and no ZIP64 records whatever the count, so a test at the
// format's limits knows exactly what it feeds the program.
QByteArray storedZip(const QList<ZipEntry> &entries);
// The data of the entry named `name`; empty when there is none.
QByteArray entryData(const QList<ZipEntry> &entries, const QByteArray &name);
// Where the first entry's data starts: after the 30-byte local header, its name and extra field.
qsizetype firstEntryDataOffset(const QByteArray &archive);

// Settings files, config files and any other file, byte for byte.
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);
// A copy of the shared settings file at `path` that its owner may write.
void copySharedSettingsFile(const QString &path);

// Every file and folder below `folder`, relative to it, sorted.
QStringList contents(const QString &folder);

// Bytes as the file logic takes them, and back.
std::string_view view(const QByteArray &bytes);
QByteArray bytesOf(std::string_view bytes);

// Lines from and to Latin-1 text, one character a byte.
tamsel::Lines linesOf(const QStringList &list);
QStringList listOf(const tamsel::Lines &lines);

// The settings file's location in the per-user store.
void storeLocation(const QString &path);

// Where a build (by its short name) reads vba-over.ini in the tests' home folder, as measured
// with the real emulators; its folder is made. Empty for a build with no such place here.
QString fileItReads(const QString &build = QStringLiteral("vbam-2.2"));

// A temporary folder with a settings file's place in it, stored as the location in use.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The file the default build reads, stored as the location in use; removed at the end.
    QString ini() const { return m_ini; }

    // Writes a ROM image named after its code and opens it in the window.
    void openGame(tamsel::frmMain &window, ScriptedUserInterface &ui,
                  const QByteArray &code = "AXVE");

private:
    QTemporaryDir m_dir;
    QString m_ini;
};

} // namespace fixtures
