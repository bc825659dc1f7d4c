#include "frmmain.h"

#include "appearance.h"
#include "emulatorpanel.h"
#include "frmabout.h"
#include "messages.h"
#include "romdrop.h"
#include "twips.h"
#include "userinterface.h"
#include "userstore.h"

#include "emulator/panel.h"
#include "emulator/recommendation.h"
#include "files/errors.h"
#include "rom/firstentry.h"
#include "rom/header.h"
#include "rom/romfile.h"
#include "rom/zipitlibrary.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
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
    setAcceptDrops(true);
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

    // Below the frames, in room the controls above leave free.
    fraEmulator = new EmulatorPanel(client);
    place(fraEmulator, "fraEmulator", 120, 2640, 6015, 2400);
    connect(fraEmulator->cmdUseRom, &QPushButton::clicked, this, &frmMain::useRomSettings);
    connect(Check1, &QCheckBox::toggled, this, &frmMain::showEmulatorPanel);
    for (QRadioButton *button : {Option1, Option2, Option3, Option4, Option5, Option7, Option8})
        connect(button, &QRadioButton::toggled, this, &frmMain::showEmulatorPanel);

    // The focus goes through the save types, the save sizes, the clock and then the panel's
    // button.
    QWidget *order[] = {Option1, Option2, Option3,
                        Option4, Option5, Option7,
                        Option8, Check1,  fraEmulator->cmdUseRom};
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
    // The panel follows once all the controls are set, not at each of them.
    const bool refreshing = m_refreshPanel;
    m_refreshPanel = false;
    const auto resume = qScopeGuard([&] {
        m_refreshPanel = refreshing;
        showEmulatorPanel();
    });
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

// Tab and Shift+Tab stop once in each option group, at its chosen option (the first when none
// is chosen); the arrow keys move within the group.
bool frmMain::focusNextPrevChild(bool next)
{
    QWidget *const from = focusWidget();
    if (!from)
        return QMainWindow::focusNextPrevChild(next);
    const std::vector<const QRadioButton *> groups[] = {
        {Option1, Option2, Option3, Option4, Option5}, {Option7, Option8}};
    auto takesTab = [&](const QWidget *w) {
        for (const auto &group : groups) {
            if (std::find(group.begin(), group.end(), w) == group.end())
                continue;
            const auto chosen = std::find_if(group.begin(), group.end(),
                                             [](const QRadioButton *o) { return o->isChecked(); });
            return w == (chosen == group.end() ? group.front() : *chosen);
        }
        return (w->focusPolicy() & Qt::TabFocus) != 0 && !w->focusProxy();
    };
    auto step = [next](QWidget *w) {
        return next ? w->nextInFocusChain() : w->previousInFocusChain();
    };
    for (QWidget *w = step(from); w != from; w = step(w)) {
        if (w->window() == this && w->isEnabled() && w->isVisible() && takesTab(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

GameRecord frmMain::record() const
{
    return GameRecord{found, sectline};
}

void frmMain::keep(const GameRecord &r)
{
    found = r.found;
    sectline = qint16(r.sectline);
}

// Shows a failure, if there is one; true when there was.
bool frmMain::shown(const std::optional<Failure> &failure)
{
    if (failure)
        m_ui.showMessage(failure->message());
    return bool(failure);
}

ZipitLibrary &frmMain::zipit()
{
    if (!m_zipit)
        m_zipit = std::make_unique<ZipitLibrary>(m_zipitCandidates);
    return *m_zipit;
}

void frmMain::setZipitCandidates(const QStringList &candidates)
{
    m_zipitCandidates = candidates;
    m_zipit.reset();
}

// ---- File > Open -----------------------------------------------------------------------

void frmMain::mnuFileOpen_Click()
{
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("Open"), romFilter);
    if (path.isEmpty())
        return;
    openRom(path);
}

void frmMain::openRom(const QString &path)
{
    rompath = path;
    if (hasZipEnding(rompath)) {
        openzip();
        return;
    }
    RomFile file(rompath);
    const RomReadResult rom = file.readIdentity();
    if (shown(rom.failure))
        return;
    const bool gameBefore = gameOpen();
    showIdentity(*rom.identity);
    setchk();
    scanOpenRom(file, gameBefore);
}

// What the game's ROM asks for is read once its title and settings are on the screen.
void frmMain::scanOpenRom(RomFile &rom, bool gameBefore)
{
    m_showsPreviousGame = gameBefore && !found;
    repaint();
    RomFileScan read = rom.scan();
    m_scan = std::move(read.scan);
    shown(read.failure);
    showEmulatorPanel();
}

void frmMain::showEmulatorPanel()
{
    if (!m_refreshPanel)
        return;
    if (!m_scan) {
        fraEmulator->showLines({}, false);
        return;
    }
    const GameSettings settingsShown = shownSettings();
    const std::optional<SectionValues> section =
        found ? std::optional(m_file.valuesAfterSave(gameCode(), settingsShown)) : std::nullopt;
    const PanelText text = panelText(*m_scan, section, settingsShown, m_showsPreviousGame);
    fraEmulator->showLines(
        text.lines(),
        romRecommendation(m_scan->detection, settingsShown.flashSize).settings.has_value());
}

void frmMain::useRomSettings()
{
    if (!m_scan)
        return;
    const RomRecommendation needed =
        romRecommendation(m_scan->detection, shownSettings().flashSize);
    if (!needed.settings)
        return;
    m_showsPreviousGame = false;
    showSettings(*needed.settings);
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedRom(event->mimeData()).isEmpty())
        event->ignore(); // the cursor says no; nothing is shown
    else
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const QString path = droppedRom(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop ends first, so that the program that dragged the file is not kept waiting
    // while a message is shown.
    QMetaObject::invokeMethod(
        this, [this, path] { openRom(path); }, Qt::QueuedConnection);
}

void frmMain::setchk()
{
    found = false;
    const LookupReport report = m_file.lookup(inipath, gameCode());
    if (report.failure) {
        const int number = report.failure->number;
        if (number == error::fileNotFound)
            m_ui.showMessage(fromStd(message::settingsFileMissing));
        else if (number != error::badFileName)
            m_ui.showMessage(fromStd(genericErrorMessage(number)));
        return;
    }
    const LookupResult &result = report.result;
    linenum = qint16(result.linesExamined);
    switch (result.outcome) {
    case LookupResult::Outcome::Found:
        settings(result.settings);
        sectline = qint16(result.line);
        break;
    case LookupResult::Outcome::Overflow:
        m_ui.showMessage(fromStd(genericErrorMessage(error::overflow)));
        break;
    case LookupResult::Outcome::NotFound:
        break;
    }
}

void frmMain::settings(const GameSettings &read)
{
    showSettings(read);
    found = true;
}

void frmMain::openzip()
{
    // The extracted entry and its folder are removed when `entry` goes, after the lookup.
    const ExtractedEntry entry = extractFirstEntry(rompath, zipit());
    rompath = entry.archivePath;
    if (shown(entry.failure))
        return;
    RomFile file(entry.image());
    RomReadResult rom = file.readIdentity();
    if (rom.failure) {
        rom.failure->what = QStringLiteral("Could not read the ROM image \"%1\" in the archive")
                                .arg(entry.entryName);
        rom.failure->path = entry.archivePath;
        shown(rom.failure);
        return;
    }
    const bool gameBefore = gameOpen();
    showIdentity(*rom.identity);
    setchk();
    scanOpenRom(file, gameBefore);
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
    const CommandReport report = m_file.save(inipath, gameCode(), shownSettings(), record());
    if (shown(report.failure))
        return;
    keep(report.record);
    m_showsPreviousGame = false;
    showEmulatorPanel();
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
    shown(m_file.exportSection(inipath, gameCode(), path));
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
    const CommandReport report = m_file.importSection(inipath, path, gameCode(), record());
    if (shown(report.failure))
        return;
    keep(report.record);
    showEmulatorPanel();
}
