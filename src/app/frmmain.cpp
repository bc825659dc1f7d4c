#include "frmmain.h"

#include "appearance.h"
#include "frmabout.h"
#include "twips.h"
#include "userinterface.h"
#include "userstore.h"

#include "rom/archive.h"
#include "rom/header.h"
#include "rom/zipitlibrary.h"
#include "settingsfile/errors.h"
#include "settingsfile/exchange.h"
#include "settingsfile/lookup.h"
#include "settingsfile/messages.h"
#include "settingsfile/replace.h"
#include "settingsfile/save.h"
#include "settingsfile/textfile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace tamsel;

namespace {

const QString noGameTitle = QStringLiteral("Game Name");
const QString noGameCode = QStringLiteral("Game Code");
const QString romFilter = QStringLiteral("Gameboy Adv. Roms|*.gba;*.zip|All Files|*.*");
const QString setupFilter = QStringLiteral("VBA-Over.ini|vba-over.ini|All Files|*.*");
const QString configFilter = QStringLiteral("VBA Config Files|*.VBC|All Files|*.*");

// Bytes from files are shown one character per byte, so a caption turns back into the same bytes.
QString fromBytes(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string toBytes(const QString &text)
{
    return text.toLatin1().toStdString();
}

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// What failed, the file, why, and that nothing was changed.
QString failure(const QString &what, const QString &path, const QString &reason,
                const QString &outcome = QStringLiteral("Nothing was changed."))
{
    return QStringLiteral("%1 %2: %3. %4").arg(what, native(path), reason, outcome);
}

QString pastLastLine(const char *what)
{
    return QStringLiteral("the %1 would start past line %2, the last line the program can count")
        .arg(QLatin1String(what))
        .arg(tamsel::maxLineNumber);
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

frmMain::frmMain(UserInterface &ui, QWidget *parent)
    : QMainWindow(parent), m_ui(ui), m_zipitCandidates(ZipitLibrary::defaultCandidates())
{
    useProgramStyle();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tamsel"));
    setFont(tamsel::windowFont());
    setWindowIcon(tamsel::windowIcon());
    createControls();
    createMenus();
    createStatusBar();
    Form_Load();
}

frmMain::~frmMain() = default;

void frmMain::createControls()
{
    const Twips twips = Twips::forWidget(this);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    auto place = [&](QWidget *w, const char *name, int left, int top, int width, int height) {
        w->setObjectName(QLatin1String(name));
        w->setGeometry(twips.rect(left, top, width, height));
    };
    auto label = [&](const char *name, const QString &caption, int l, int t, int w, int h) {
        auto *lbl = new QLabel(caption, client);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbl->setTextFormat(Qt::PlainText);
        place(lbl, name, l, t, w, h);
        return lbl;
    };
    auto option = [&](QWidget *frame, const char *name, const char *caption, int l, int t, int w,
                      int h) {
        auto *button = new QRadioButton(QLatin1String(caption), frame);
        place(button, name, l, t, w, h);
        return button;
    };

    Label1 = label("Label1", noGameTitle, 120, 360, 1575, 375);
    Label2 = label("Label2", noGameCode, 120, 1080, 1695, 375);
    Check1 = new QCheckBox(QStringLiteral("Real Time Clock"), client);
    place(Check1, "Check1", 2400, 360, 1575, 495);

    Frame2 = new QGroupBox(QStringLiteral("Save Size"), client);
    place(Frame2, "Frame2", 2520, 1080, 1455, 1455);
    Option7 = option(Frame2, "Option7", "Flash 64K", 120, 360, 1095, 255);
    Option8 = option(Frame2, "Option8", "Flash 128K", 120, 960, 1215, 255);

    Frame1 = new QGroupBox(QStringLiteral("Save type"), client);
    place(Frame1, "Frame1", 4440, 240, 1695, 2295);
    Option1 = option(Frame1, "Option1", "Auto.", 240, 360, 975, 255);
    Option2 = option(Frame1, "Option2", "EEPROM", 240, 720, 1215, 255);
    Option3 = option(Frame1, "Option3", "SRAM", 240, 1080, 975, 375);
    Option4 = option(Frame1, "Option4", "Flash", 240, 1440, 855, 375);
    Option5 = option(Frame1, "Option5", "EEPROM + Sensor", 240, 1800, 1335, 375);

    // The focus goes through the save types, the save sizes and then the clock.
    QWidget *order[] = {Option1, Option2, Option3, Option4, Option5, Option7, Option8, Check1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    resize(twips.toPixels(8115), twips.toPixels(5190));
}

void frmMain::createMenus()
{
    QMenu *mnufile = menuBar()->addMenu(QStringLiteral("&File"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption,
                      const QKeySequence &shortcut, void (frmMain::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        menu->addAction(action);
        return action;
    };
    add(mnufile, "mnuFileOpen", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
        &frmMain::mnuFileOpen_Click);
    add(mnufile, "mnusave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
        &frmMain::mnusave_Click);
    add(mnufile, "mnusetup", QStringLiteral("&Setup"), QKeySequence(), &frmMain::mnusetup_Click);
    add(mnufile, "mnuFileExport", QStringLiteral("&Export Settings"),
        QKeySequence(Qt::CTRL | Qt::Key_E), &frmMain::mnuFileExport_Click);
    add(mnufile, "mnuFileImport", QStringLiteral("&Import Settings"),
        QKeySequence(Qt::CTRL | Qt::Key_I), &frmMain::mnuFileImport_Click);
    add(mnufile, "mnuFileExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X),
        &frmMain::mnuFileExit_Click);

    QMenu *mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    add(mnuHelp, "mnuHelpAbout", QStringLiteral("&About "), QKeySequence(Qt::CTRL | Qt::Key_A),
        &frmMain::mnuHelpAbout_Click);
}

void frmMain::createStatusBar()
{
    const Twips twips = Twips::forWidget(this);
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setFixedHeight(twips.toPixels(270));
    sbStatusBar->setSizeGripEnabled(false);
    setStatusBar(sbStatusBar);

    const int minimum = twips.toPixels(1440);
    auto panel = [&](const char *name, const QString &text) {
        auto *label = new QLabel(text, sbStatusBar);
        label->setObjectName(QLatin1String(name));
        label->setMinimumWidth(minimum);
        return label;
    };
    m_statusText = panel("Panel1", QStringLiteral("Status"));
    m_statusDate = panel("Panel2", QString());
    m_statusTime = panel("Panel3", QString());
    sbStatusBar->addWidget(m_statusText, 1);
    sbStatusBar->addPermanentWidget(m_statusDate);
    sbStatusBar->addPermanentWidget(m_statusTime);

    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &frmMain::updateClock);
    m_clock->start(1000);
    updateClock();
}

void frmMain::updateClock()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    m_statusDate->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_statusTime->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmMain::Form_Load()
{
    applyPlacement();
    const QString location = userstore::readLocation();
    if (location.isEmpty())
        m_ui.showMessage(fromStd(message::chooseLocation));
    inipath = location;
}

void frmMain::applyPlacement()
{
    const Twips twips = Twips::forWidget(this);
    const userstore::Placement p = userstore::readPlacement();
    m_outerPlacement = QRect(twips.toPixels(p.left), twips.toPixels(p.top), twips.toPixels(p.width),
                             twips.toPixels(p.height));
    const QSize frame = frameGeometry().size() - geometry().size();
    move(m_outerPlacement.topLeft());
    resize(m_outerPlacement.size() - frame);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_placementSettled)
        return;
    m_placementSettled = true;
    // The frame's size is known only once the window is on the screen.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!frame.isNull()) {
        move(m_outerPlacement.topLeft());
        resize(m_outerPlacement.size() - frame);
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    // Other windows first, the most recently opened first.
    const QList<QWidget *> windows = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isWindow() && (*it)->isVisible())
            (*it)->close();
    }
    if (isMinimized())
        return;
    const Twips twips = Twips::forWidget(this);
    const QRect outer = frameGeometry();
    userstore::Placement p;
    p.left = float(twips.fromPixels(outer.x()));
    p.top = float(twips.fromPixels(outer.y()));
    p.width = float(twips.fromPixels(outer.width()));
    p.height = float(twips.fromPixels(outer.height()));
    userstore::writePlacement(p);
}

void frmMain::mnuFileExit_Click()
{
    close();
}

void frmMain::mnuHelpAbout_Click()
{
    frmAbout about(this);
    about.exec();
}

void frmMain::mnusetup_Click()
{
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("Open"), setupFilter);
    if (path.isEmpty())
        return;
    inipath = path;
    userstore::writeLocation(path);
}

// ---- the open game ---------------------------------------------------------------------

bool frmMain::gameOpen() const
{
    return Label1->text() != noGameTitle;
}

std::string frmMain::gameCode() const
{
    return toBytes(Label2->text());
}

void frmMain::showIdentity(const RomIdentity &identity)
{
    Label1->setText(fromBytes(identity.title));
    Label2->setText(fromBytes(identity.code));
}

GameSettings frmMain::shownSettings() const
{
    GameSettings s;
    s.realTimeClock = Check1->isChecked();
    s.flashSize = Option7->isChecked()   ? FlashSize::K64
                  : Option8->isChecked() ? FlashSize::K128
                                         : FlashSize::None;
    const QRadioButton *types[] = {Option1, Option2, Option3, Option4, Option5};
    for (int i = 0; i < 5; ++i) {
        if (types[i]->isChecked())
            s.saveType = SaveType(i);
    }
    return s;
}

void frmMain::showSettings(const GameSettings &s)
{
    Check1->setChecked(s.realTimeClock);
    auto select = [](QRadioButton *const *group, int count, int chosen) {
        // A group with nothing chosen is cleared, which radio buttons allow only when
        // they are briefly not exclusive.
        for (int i = 0; i < count; ++i) {
            group[i]->setAutoExclusive(false);
            group[i]->setChecked(i == chosen);
            group[i]->setAutoExclusive(true);
        }
    };
    QRadioButton *sizes[] = {Option7, Option8};
    select(sizes, 2, s.flashSize == FlashSize::K64 ? 0 : s.flashSize == FlashSize::K128 ? 1 : -1);
    QRadioButton *types[] = {Option1, Option2, Option3, Option4, Option5};
    select(types, 5, int(s.saveType));
}

// `found` and `sectline` were made on this file with exactly these bytes.
void frmMain::remember(const QString &file, std::string bytes)
{
    m_recordFile = file;
    m_recordBytes = std::move(bytes);
    m_recordValid = true;
}

void frmMain::forget()
{
    m_recordValid = false;
    m_recordBytes.clear();
}

bool frmMain::readEarlier(const QString &file) const
{
    // A file that was there when it was read and is gone now was moved or deleted: it is not
    // made anew with one section in it.
    return m_recordValid && m_recordFile == file;
}

bool frmMain::recordDescribes(const QString &file, std::string_view bytes) const
{
    return m_recordValid && m_recordFile == file && m_recordBytes == bytes;
}

// ---- File > Open -----------------------------------------------------------------------

void frmMain::mnuFileOpen_Click()
{
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("Open"), romFilter);
    if (path.isEmpty())
        return;
    rompath = path;
    if (hasZipEnding(rompath)) {
        openzip();
        return;
    }
    const RomReadResult rom = readRomIdentity(rompath);
    if (!rom.identity) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not read the ROM image"), rompath, rom.failure));
        return;
    }
    showIdentity(*rom.identity);
    setchk();
}

void frmMain::setchk()
{
    found = false;
    ReadResult read = readWholeFile(inipath, std::move(m_readSpare));
    if (read.error) {
        m_readSpare = std::move(read.bytes);
        forget();
        if (read.error->number == error::fileNotFound)
            m_ui.showMessage(fromStd(message::settingsFileMissing));
        else if (read.error->number != error::badFileName)
            m_ui.showMessage(fromStd(genericErrorMessage(read.error->number)));
        return;
    }
    const LineViews lines = splitLineViews(read.bytes);
    const LookupResult result = lookupSection(lines, gameCode());
    m_sectOffset = result.line > 0
                       ? std::size_t(lines[std::size_t(result.line - 1)].data() - read.bytes.data())
                       : SectionRecord::unknown;
    m_readSpare = std::move(m_recordBytes);
    remember(inipath, std::move(read.bytes));
    linenum = qint16(result.linesExamined);
    switch (result.outcome) {
    case LookupResult::Outcome::Found:
        settings(result.settingLines);
        sectline = qint16(result.line);
        break;
    case LookupResult::Outcome::Overflow:
        m_ui.showMessage(fromStd(genericErrorMessage(error::overflow)));
        break;
    case LookupResult::Outcome::TooFewLines:
    case LookupResult::Outcome::NotFound:
        break;
    }
}

void frmMain::settings(const std::array<std::string, 3> &settingLines)
{
    showSettings(readSettingLines(settingLines[0], settingLines[1], settingLines[2]));
    found = true;
}

void frmMain::openzip()
{
    const QString archivePath = rompath;
    QByteArray head;
    {
        QFile archive(archivePath);
        if (!archive.open(QIODevice::ReadOnly) || !archive.seek(entryNameOffset)) {
            const QString reason = QFileInfo(archivePath).isDir()
                                       ? QStringLiteral("it is a folder, not a file")
                                       : archive.errorString();
            m_ui.showMessage(
                failure(QStringLiteral("Could not read the archive"), archivePath, reason));
            return;
        }
        head = archive.read(maxEntryNameLength);
    }
    const std::optional<std::string> name =
        findEntryName(std::string_view(head.constData(), std::size_t(head.size())));
    if (!name) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not open the archive"), archivePath,
                    QStringLiteral("its first entry is not a Game Boy Advance ROM image (.gba)")));
        return;
    }
    const QString shownName = fromBytes(*name);
    if (!entryNameAllowed(*name)) {
        const QString why =
            name->find('\0') != std::string::npos
                ? QStringLiteral("the name of its first entry holds a zero byte, so it cannot be "
                                 "handed to the zipit library whole")
                : QStringLiteral("the name of its first entry, \"%1\", would lead outside the "
                                 "extraction folder")
                      .arg(shownName);
        m_ui.showMessage(failure(QStringLiteral("Could not open the archive"), archivePath, why,
                                 QStringLiteral("Nothing was extracted.")));
        return;
    }
    const QByteArray encodedArchive = QFile::encodeName(archivePath);
    const QByteArray entryBytes(name->data(), qsizetype(name->size()));
    if (QFile::decodeName(encodedArchive) != archivePath
        || QFile::encodeName(QFile::decodeName(entryBytes)) != entryBytes) {
        m_ui.showMessage(failure(QStringLiteral("Could not open the archive"), archivePath,
                                 QStringLiteral("its name or the name of its first entry cannot "
                                                "be handed to the zipit library unchanged")));
        return;
    }

    if (!m_zipit)
        m_zipit = std::make_unique<ZipitLibrary>(m_zipitCandidates);
    if (!m_zipit->load()) {
        m_ui.showMessage(failure(QStringLiteral("Could not open the archive"), archivePath,
                                 m_zipit->errorString()));
        return;
    }

    // The entry goes into a private folder of its own, removed with everything in it at the end.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        m_ui.showMessage(failure(
            QStringLiteral("Could not open the archive"), archivePath,
            QStringLiteral("no temporary folder could be made: %1").arg(folder.errorString())));
        return;
    }
    QByteArray archiveBuffer = encodedArchive;
    QByteArray entryBuffer = entryBytes;
    const QByteArray folderBytes =
        QFile::encodeName(QDir::toNativeSeparators(folder.path() + QLatin1Char('/')));
    const int result = m_zipit->extractFile(archiveBuffer, entryBuffer, folderBytes, 0, 0, 1);
    rompath = QFile::decodeName(archiveBuffer);

    const std::string extractedName = entryBuffer.toStdString();
    if (!entryNameAllowed(extractedName)) {
        m_ui.showMessage(failure(QStringLiteral("Could not open the archive"), archivePath,
                                 QStringLiteral("the library gave back the entry name \"%1\", "
                                                "which leads outside the extraction folder")
                                     .arg(fromBytes(extractedName))));
        return;
    }
    if (result != 0) {
        m_ui.showMessage(failure(QStringLiteral("Could not extract \"%1\" from the archive")
                                     .arg(fromBytes(extractedName)),
                                 archivePath, ZipitLibrary::describeResult(result)));
        return;
    }
    const QString extracted = folder.path() + QLatin1Char('/') + QFile::decodeName(entryBuffer);
    const RomReadResult rom = readRomIdentity(extracted);
    if (!rom.identity) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not read the ROM image \"%1\" in the archive")
                        .arg(fromBytes(extractedName)),
                    archivePath, rom.failure));
        return;
    }
    showIdentity(*rom.identity);
    setchk();
    QFile::remove(extracted);
}

void frmMain::setZipitCandidates(const QStringList &candidates)
{
    m_zipitCandidates = candidates;
    m_zipit.reset();
}

// ---- File > Save -----------------------------------------------------------------------

void frmMain::mnusave_Click()
{
    if (!gameOpen()) {
        m_ui.showMessage(fromStd(message::openGameFirst));
        return;
    }
    writeset();
}

void frmMain::writeset()
{
    inipath = userstore::locationOrDefault();
    ReadResult read = readWholeFile(inipath, std::move(m_readSpare));
    SaveResult result;
    // Whatever happens, the two large buffers are kept for the next command.
    const auto keepBuffers = qScopeGuard([&] {
        m_readSpare = std::move(read.bytes);
        if (result.bytes.capacity() >= m_buildSpare.capacity())
            m_buildSpare = std::move(result.bytes);
    });

    const bool missing = read.error && read.error->number == error::fileNotFound;
    if (read.error && (!missing || readEarlier(inipath))) {
        m_ui.showMessage(failure(QStringLiteral("Could not save to the settings file"), inipath,
                                 fromStd(read.error->reason)));
        return;
    }

    const std::string code = gameCode();
    const bool current = !missing && recordDescribes(inipath, read.bytes);
    result =
        saveSection(read.bytes, code, buildSection(code, shownSettings()),
                    SectionRecord{found, sectline, m_sectOffset}, current, std::move(m_buildSpare));
    if (result.outcome == SaveResult::Outcome::TooManyLines) {
        m_ui.showMessage(failure(QStringLiteral("Could not save to the settings file"), inipath,
                                 pastLastLine("game's section")));
        return;
    }
    if (const auto problem = replaceFile(inipath, result.bytes)) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not save to the settings file"), inipath, *problem));
        return;
    }
    found = true;
    sectline = qint16(result.sectline);
    m_sectOffset = result.offset;
    std::string previous = std::move(m_recordBytes);
    remember(inipath, std::move(result.bytes));
    result.bytes = std::move(previous);
}

// ---- File > Export Settings / Import Settings -------------------------------------------

void frmMain::mnuFileExport_Click()
{
    if (!gameOpen()) {
        m_ui.showMessage(fromStd(message::openGameFirst));
        return;
    }
    const QString path = m_ui.chooseFile(UserInterface::DialogKind::Save,
                                         QStringLiteral("Save Config File"), configFilter);
    if (path.isEmpty())
        return;
    if (inipath.isEmpty()) {
        m_ui.showMessage(fromStd(message::chooseLocation));
        return;
    }
    if (sameFile(path, inipath)) {
        m_ui.showMessage(failure(QStringLiteral("Could not export to"), path,
                                 QStringLiteral("it is the settings file itself; choose another "
                                                "name for the config file")));
        return;
    }
    const ReadResult read = readWholeFile(inipath);
    if (read.error) {
        m_ui.showMessage(failure(QStringLiteral("Could not read the settings file"), inipath,
                                 fromStd(read.error->reason),
                                 QStringLiteral("No config file was written.")));
        return;
    }
    const LineViews config = exportSection(splitLineViews(read.bytes), gameCode());
    if (const auto problem = replaceFile(path, joinLines(config)))
        m_ui.showMessage(
            failure(QStringLiteral("Could not write the config file"), path, *problem));
}

void frmMain::mnuFileImport_Click()
{
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("Open"), configFilter);
    if (path.isEmpty())
        return;
    if (inipath.isEmpty()) {
        m_ui.showMessage(fromStd(message::chooseLocation));
        return;
    }
    const ReadResult config = readWholeFile(path);
    if (config.error) {
        m_ui.showMessage(failure(QStringLiteral("Could not read the config file"), path,
                                 fromStd(config.error->reason)));
        return;
    }
    const LineViews configLines = splitLineViews(config.bytes);
    if (configLines.empty()) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not import"), path,
                    QStringLiteral("the config file is empty, so it holds no section")));
        return;
    }
    const ReadResult current = readWholeFile(inipath);
    if (current.error && (current.error->number != error::fileNotFound || readEarlier(inipath))) {
        m_ui.showMessage(failure(QStringLiteral("Could not import into the settings file"), inipath,
                                 fromStd(current.error->reason)));
        return;
    }
    const ImportViews result = importSection(splitLineViews(current.bytes), configLines);
    if (result.outcome == ImportViews::Outcome::TooManyLines) {
        m_ui.showMessage(failure(QStringLiteral("Could not import into the settings file"), inipath,
                                 pastLastLine("imported section")));
        return;
    }
    std::string bytes = joinLines(result.lines);
    if (const auto problem = replaceFile(inipath, bytes)) {
        m_ui.showMessage(
            failure(QStringLiteral("Could not import into the settings file"), inipath, *problem));
        return;
    }
    // The record now describes the file as the import left it.
    const LookupResult lookup = lookupSection(result.lines, gameCode());
    found = lookup.outcome == LookupResult::Outcome::Found;
    if (found)
        sectline = qint16(lookup.line);
    m_sectOffset = SectionRecord::unknown;
    remember(inipath, std::move(bytes));
}
