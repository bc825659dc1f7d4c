#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

TestEnvironment::TestEnvironment()
{
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.local/share")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = m_home.path() + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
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
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tamsel"),
                     QStringLiteral("Tamsel"));
}

void TestEnvironment::clearStore() const
{
    QSettings settings = store();
    settings.clear();
    settings.sync();
}
