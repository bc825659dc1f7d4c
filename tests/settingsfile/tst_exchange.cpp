// Export copies one game's section into a config file's lines; import puts such lines back
// in place of the first section with the same header.
#include "fixtures.h"
#include "settingsfile/exchange.h"
#include "settingsfile/format.h"

#include <QtTest>

using namespace tamsel;

class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void exportsTheSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("config");
        QTest::newRow("middle section")
            << QStringList{"[AXPE]", "a", "[AXVE]", "RTCenabled=1", "", "# note", "[A2YE]", "b"}
            << QStringList{"[AXVE]", "RTCenabled=1", "", "# note"};
        QTest::newRow("last section runs to the end")
            << QStringList{"[AXPE]", "a", "[AXVE]", "b", "c"} << QStringList{"[AXVE]", "b", "c"};
        QTest::newRow("header is the last line")
            << QStringList{"x", "[AXVE]"} << QStringList{"[AXVE]"};
        QTest::newRow("other letter case is not the header")
            << QStringList{"[axve]", "a"} << QStringList{};
        QTest::newRow("more after the bracket is not the header")
            << QStringList{"[AXVE] Ruby", "a"} << QStringList{};
        QTest::newRow("a second header of the game is copied with it")
            << QStringList{"[AXVE]", "a", "[AXVE]", "b", "[AXPE]", "c"}
            << QStringList{"[AXVE]", "a", "[AXVE]", "b"};
        QTest::newRow("a line starting [AXVE is not an end")
            << QStringList{"[AXVE]", "[AXVEfoo", "[AX", "z"} << QStringList{"[AXVE]", "[AXVEfoo"};
        QTest::newRow("no section") << QStringList{"[AXPE]", "a"} << QStringList{};
        QTest::newRow("first exact header wins")
            << QStringList{"xAXVE", "[AXVE]", "1", "[AXPE]", "[AXVE]", "2"}
            << QStringList{"[AXVE]", "1"};
    }
    void exportsTheSection()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, config);
        QCOMPARE(fixtures::listOf(exportSection(fixtures::linesOf(file), "AXVE")), config);
    }

    void importsTheSection_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("config");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<int>("sectline");
        const QStringList config{"[AXVE]", "RTCenabled=1", "flashSize=65536", "savetype=1"};
        QTest::newRow("old header first retains nothing before it")
            << QStringList{"[AXVE]", "old", "[AXPE]", "b"} << config
            << (QStringList{"[AXPE]", "b"} + config) << 3;
        QTest::newRow("section last leaves no line of it")
            << QStringList{"[AXPE]", "b", "[AXVE]", "old", ""} << config
            << (QStringList{"[AXPE]", "b"} + config) << 3;
        QTest::newRow("two sections in a row both go")
            << QStringList{"[AXVE]", "1", "[AXVE]", "2", "[AXPE]"} << config
            << (QStringList{"[AXPE]"} + config) << 2;
        QTest::newRow("one further down stays")
            << QStringList{"[AXVE]", "1", "[AXPE]", "[AXVE]", "2"} << config
            << (QStringList{"[AXPE]", "[AXVE]", "2"} + config) << 4;
        QTest::newRow("no such header: every line kept")
            << QStringList{"[AXPE]", "b"} << config << (QStringList{"[AXPE]", "b"} + config) << 3;
        QTest::newRow("header only") << QStringList{"[AXPE]"} << QStringList{"[AXVE]"}
                                     << QStringList{"[AXPE]", "[AXVE]"} << 2;
        QTest::newRow("more sections in the config file are appended unchanged")
            << QStringList{"[AXVE]", "old", "[AXPE]", "b"}
            << QStringList{"[AXVE]", "x", "[AXPE]", "y", "junk"}
            << QStringList{"[AXPE]", "b", "[AXVE]", "x", "[AXPE]", "y", "junk"} << 3;
        QTest::newRow("first line not a header")
            << QStringList{"# top", "note", "a", "b", "[AXPE]"} << QStringList{"note", "c"}
            << QStringList{"# top", "[AXPE]", "note", "c"} << 3;
        QTest::newRow("into an empty file") << QStringList{} << config << config << 1;
    }
    void importsTheSection()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, config);
        QFETCH(QStringList, result);
        QFETCH(int, sectline);
        const ImportResult imported =
            importSection(fixtures::linesOf(file), fixtures::linesOf(config));
        QCOMPARE(imported.outcome, ImportResult::Outcome::Written);
        QCOMPARE(fixtures::listOf(imported.lines), result);
        QCOMPARE(imported.sectline, sectline);
    }

    void refusesAnEmptyConfigAndTooManyLines()
    {
        QCOMPARE(importSection(Lines{"a"}, Lines{}).outcome, ImportResult::Outcome::EmptyConfig);
        QCOMPARE(importSection(Lines(32767, "x"), Lines{"[AXVE]"}).outcome,
                 ImportResult::Outcome::TooManyLines);
        QCOMPARE(importSection(Lines(32766, "x"), Lines{"[AXVE]"}).sectline, 32767);
    }

    // Every section of the emulator's file, exported and imported back, leaves every other
    // line byte for byte and in order, with that section last.
    void roundTripsEverySectionOfTheEmulatorsFile()
    {
        TAMSEL_REQUIRE_SHARED_FIXTURE();
        const QByteArray bytes = fixtures::readFile(fixtures::sharedSettingsFile());
        const Lines original =
            splitLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        int sections = 0;
        for (std::size_t i = 0; i < original.size(); ++i) {
            const std::string &line = original[i];
            if (line.size() != 6 || line.front() != '[' || line.back() != ']')
                continue;
            const std::string code = line.substr(1, 4);
            if (std::find(original.begin(), original.end(), line)
                != original.begin() + std::ptrdiff_t(i))
                continue; // only the first header of a code is exported
            const Lines config = exportSection(original, code);
            QVERIFY(!config.empty());
            QCOMPARE(config.front(), line);
            const ImportResult imported = importSection(original, config);
            QCOMPARE(imported.outcome, ImportResult::Outcome::Written);

            Lines expected = original;
            expected.erase(expected.begin() + std::ptrdiff_t(i),
                           expected.begin() + std::ptrdiff_t(i + config.size()));
            expected.insert(expected.end(), config.begin(), config.end());
            QCOMPARE(imported.lines, expected);
            ++sections;
        }
        QVERIFY(sections > 100);
    }
};

QTEST_APPLESS_MAIN(TestExchange)
#include "tst_exchange.moc"
