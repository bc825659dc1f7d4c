#pragma once

#include "settingsfile/lines.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

class frmMain;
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

// A ROM image of `size` bytes (at least 176) with the given title and code in its header.
QByteArray romImage(const QByteArray &title12, const QByteArray &code4, int size = 512);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Every file and folder below `folder`, relative to it, sorted.
QStringList contents(const QString &folder);

// Lines from and to Latin-1 text, one character a byte.
tamsel::Lines linesOf(const QStringList &list);
QStringList listOf(const tamsel::Lines &lines);

// The settings file's location in the per-user store.
void storeLocation(const QString &path);

// A temporary folder with a settings file's place in it, stored as the location in use.
class Workspace {
public:
    Workspace();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString ini() const { return path(QStringLiteral("vba-over.ini")); }

    // Writes a ROM image named after its code and opens it in the window.
    void openGame(frmMain &window, ScriptedUserInterface &ui, const QByteArray &code = "AXVE");

private:
    QTemporaryDir m_dir;
};

} // namespace fixtures
