#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The store is the registry there, which every test shares: each test process files its store
// under a name of its own, which the program takes from the environment.
const QString storeName =
    QStringLiteral("Tamsel-test-%1")
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
#else
const QString storeName = QStringLiteral("Tamsel");
#endif

} // namespace

TestEnvironment::TestEnvironment()
{
    // Without it every path below would start at the root of the file system, and a test's
    // clean-up would remove what stands there.
    if (!m_home.isValid())
        qFatal("cannot make the tests' home folder: %s", qPrintable(m_home.errorString()));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.local/share")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = m_home.path() + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
#ifdef Q_OS_WIN
    const QString home = QDir::toNativeSeparators(m_home.path());
    QDir(m_home.path()).mkpath(QStringLiteral("AppData/Roaming"));
    QDir(m_home.path()).mkpath(QStringLiteral("AppData/Local/Temp"));
    qputenv("USERPROFILE", home.toUtf8());
    qputenv("APPDATA", (home + QStringLiteral("\\AppData\\Roaming")).toUtf8());
    qputenv("LOCALAPPDATA", (home + QStringLiteral("\\AppData\\Local")).toUtf8());
    qputenv("TMP", (home + QStringLiteral("\\AppData\\Local\\Temp")).toUtf8());
    qputenv("TEMP", (home + QStringLiteral("\\AppData\\Local\\Temp")).toUtf8());
    qputenv("TAMSEL_STORE_NAME", storeName.toUtf8());
#endif
}

TestEnvironment::~TestEnvironment()
{
#ifdef Q_OS_WIN
    ::RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t *>(
                                            (QStringLiteral("Software\\") + storeName).utf16()));
#endif
}

TestEnvironment &TestEnvironment::instance()
{
    static TestEnvironment environment;
    return environment;
}

QString TestEnvironment::storeFile() const
{
    return m_home.path() + QStringLiteral("/.config/Tamsel/Tamsel.conf");
}

QSettings TestEnvironment::store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, storeName,
                     QStringLiteral("Tamsel"));
}

void TestEnvironment::clearStore() const
{
    QSettings settings = store();
    settings.clear();
    settings.sync();
}
