#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

TestEnvironment::TestEnvironment()
{
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + QStringLiteral("/.config")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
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

void TestEnvironment::clearStore() const
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tamsel"),
                    QStringLiteral("Tamsel"));
    store.clear();
    store.sync();
}
