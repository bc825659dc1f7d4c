#include "frmmain.h"

#include "appearance.h"
#include "emulatorpanel.h"
#include "frmabout.h"
#include "frmcheck.h"
#include "romdrop.h"
#include "savefilecommands.h"
#include "twips.h"
#include "userinterface.h"
#include "userstore.h"

#include "emulator/builds.h"
#include "emulator/settingsplaces.h"
#include "files/bytetext.h"
#include "game/messages.h"
#include "rom/zipitlibrary.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

namespace tamsel {

namespace {

const QString noGameTitle = QStringLiteral("Game Name");
const QString romFilter = QStringLiteral("Gameboy Adv. Roms|*.gba;*.zip|All Files|*.*");
const QString setupFilter = QStringLiteral("VBA-Over.ini|vba-over.ini|All Files|*.*");
const QString configFilter = QStringLiteral("VBA Config Files|*.VBC|All Files|*.*");
const QString mgbaFilter = QStringLiteral("mGBA's config.ini|config.ini|All Files|*.*");

} // namespace

frmMain::frmMain(UserInterface &ui, QWidget *parent)
    : QMainWindow(parent), m_ui(ui), m_game(ZipitLibrary::defaultCandidates())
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
    auto option = [&](QGroupBox *frame, QButtonGroup *group, int id, const char *name,
                      const char *caption, int l, int t, int w, int h) {
        auto *button = new QRadioButton(QLatin1String(caption), frame);
        place(button, name, l, t, w, h);
        group->addButton(button, id);
        return button;
    };

    Label1 = label("Label1", noGameTitle, 120, 360, 1575, 375);
    Label2 = label("Label2", bytesAsText(noGameCode), 120, 1080, 1695, 375);
    Check1 = new QCheckBox(QStringLiteral("Real Time Clock"), client);
    place(Check1, "Check1", 2400, 360, 1575, 495);

    Frame2 = new QGroupBox(QStringLiteral("Save Size"), client);
    place(Frame2, "Frame2", 2520, 1080, 1455, 1455);
    m_flashSizes = new QButtonGroup(this);
    Option7 = option(Frame2, m_flashSizes, int(FlashSize::K64), "Option7", "Flash 64K", 120, 360,
                     1095, 255);
    Option8 = option(Frame2, m_flashSizes, int(FlashSize::K128), "Option8", "Flash 128K", 120, 960,
                     1215, 255);

    Frame1 = new QGroupBox(QStringLiteral("Save type"), client);
    place(Frame1, "Frame1", 4440, 240, 1695, 2295);
    m_saveTypes = new QButtonGroup(this);
    Option1 =
        option(Frame1, m_saveTypes, int(SaveType::Auto), "Option1", "Auto.", 240, 360, 975, 255);
    Option2 = option(Frame1, m_saveTypes, int(SaveType::Eeprom), "Option2", "EEPROM", 240, 720,
                     1215, 255);
    Option3 =
        option(Frame1, m_saveTypes, int(SaveType::Sram), "Option3", "SRAM", 240, 1080, 975, 375);
    Option4 =
        option(Frame1, m_saveTypes, int(SaveType::Flash), "Option4", "Flash", 240, 1440, 855, 375);
    Option5 = option(Frame1, m_saveTypes, int(SaveType::EepromSensor), "Option5", "EEPROM + Sensor",
                     240, 1800, 1335, 375);

    // The panel stands below the frames, in the room that the controls above leave free.
    fraEmulator = new EmulatorPanel(client);
    place(fraEmulator, "fraEmulator", 120, 2640, 6015, 2400);
    connect(fraEmulator->cmdUseRom, &QPushButton::clicked, this, &frmMain::useRomSettings);
    connect(fraEmulator->cmdReadableSave, &QPushButton::clicked, this,
            &frmMain::makeSaveFileReadable);
    connect(fraEmulator->cmdEmptySave, &QPushButton::clicked, this,
            &frmMain::makeEmpty128KSaveFile);
    connect(fraEmulator->cmdUseFileItReads, &QPushButton::clicked, this, &frmMain::useFileItReads);
    connect(Check1, &QCheckBox::toggled, this, &frmMain::showEmulatorPanel);
    connect(m_saveTypes, &QButtonGroup::idToggled, this, &frmMain::showEmulatorPanel);
    connect(m_flashSizes, &QButtonGroup::idToggled, this, &frmMain::showEmulatorPanel);

    // The focus goes through the save types, the save sizes, the clock and then the panel's
    // buttons.
    QList<QWidget *> order;
    for (QAbstractButton *button : m_saveTypes->buttons() + m_flashSizes->buttons())
        order << button;
    order << Check1 << fraEmulator->cmdUseRom << fraEmulator->cmdUseFileItReads
          << fraEmulator->cmdReadableSave << fraEmulator->cmdEmptySave;
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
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
    add(mnufile, "mnuMgbaFile", QStringLiteral("&mGBA's File..."), QKeySequence(),
        &frmMain::mnuMgbaFile_Click);
    mnuSaveForMgba = add(mnufile, "mnuSaveForMgba", QStringLiteral("Save for mGBA &Too"),
                         QKeySequence(), &frmMain::mnuSaveForMgba_Click);
    mnuSaveForMgba->setCheckable(true);
    add(mnufile, "mnuFileExport", QStringLiteral("&Export Settings"),
        QKeySequence(Qt::CTRL | Qt::Key_E), &frmMain::mnuFileExport_Click);
    add(mnufile, "mnuFileImport", QStringLiteral("&Import Settings"),
        QKeySequence(Qt::CTRL | Qt::Key_I), &frmMain::mnuFileImport_Click);
    add(mnufile, "mnuFileCheck", QStringLiteral("Check &Folder..."),
        QKeySequence(Qt::CTRL | Qt::Key_L), &frmMain::mnuFileCheck_Click);
    add(mnufile, "mnuFileExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_X),
        &frmMain::mnuFileExit_Click);

    // The emulator build the panel speaks of: the one chosen last, or the release most players
    // have.
    QMenu *mnuEmulator = menuBar()->addMenu(QStringLiteral("E&mulator"));
    mnuEmulator->setObjectName(QStringLiteral("mnuEmulator"));
    auto *choices = new QActionGroup(this);
    const Build &chosen = userstore::readEmulator();
    const bool anyChosen = userstore::emulatorChosen();
    for (const Build &build : builds()) {
        auto *action =
            new QAction(QString::fromUtf8(build.name.data(), qsizetype(build.name.size())), this);
        action->setObjectName(
            QStringLiteral("mnuEmulator_")
            + QString::fromUtf8(build.shortName.data(), qsizetype(build.shortName.size())));
        action->setCheckable(true);
        action->setChecked(anyChosen && &build == &chosen);
        choices->addAction(action);
        mnuEmulator->addAction(action);
        connect(action, &QAction::triggered, this, [this, &build] { chooseEmulator(build); });
    }
    m_game.setBuildChosen(anyChosen);
    m_game.chooseBuild(chosen);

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
        m_ui.showMessage(message::text(message::chooseLocation));
    // While no location is stored, the file in use is the one the chosen build reads, so that
    // File > Open looks the game up where the emulator will.
    m_game.useSettingsFile(location.isEmpty() ? userstore::defaultSettingsFile(m_game.build())
                                              : location);
    showGame();
    useMgbaDefaults();
    m_game.lookAgain();
    // No game yet: the first line asks for a build, or for a game once one is chosen.
    showEmulatorPanel();
}

void frmMain::useMgbaDefaults()
{
    const Build &build = m_game.build();
    const QString mgbaConfig = userstore::mgbaConfigOrDefault(build);
    mnuSaveForMgba->setEnabled(!mgbaConfig.isEmpty());
    mnuSaveForMgba->setChecked(!mgbaConfig.isEmpty()
                               && userstore::readSaveForMgba(build.mgbaFirst));
    m_game.useMgbaFile(mgbaConfig, mnuSaveForMgba->isChecked());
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
    // The dialog opens in the folder where the chosen build reads the file, where Tamsel knows
    // it. It takes a name that is not there yet, and the first save makes the file.
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::OpenOrNew, QStringLiteral("Open"), setupFilter,
                        userstore::setupStart(m_game.build()));
    if (path.isEmpty())
        return;
    useSettingsFileAt(path);
    showEmulatorPanel();
}

void frmMain::useSettingsFileAt(const QString &path)
{
    userstore::writeLocation(path);
    m_game.useSettingsFile(path);
    showGame();
    // A new name: the first save makes the file, and until then a missing file there does not
    // mean that it was moved.
    m_newSettingsFile = !QFileInfo::exists(path);
    m_game.lookAgain();
}

void frmMain::useFileItReads()
{
    const QString path = m_game.fileItReads();
    if (path.isEmpty())
        return;
    // Stored as Setup stores a file, and then the game is looked up in it.
    useSettingsFileAt(path);
    if (gameOpen())
        setchk();
    showEmulatorPanel();
}

void frmMain::mnuMgbaFile_Click()
{
    // The usual place is offered when a file stands there and no file is chosen yet.
    const QString usual = usualMgbaConfigPath();
    QString path;
    if (userstore::readMgbaConfig().isEmpty() && QFileInfo(usual).isFile()
        && m_ui.askYesNo(QStringLiteral("mGBA's configuration file is at %1. Use it?").arg(usual)))
        path = usual;
    else
        path = m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("mGBA's File"),
                               mgbaFilter);
    if (path.isEmpty())
        return;
    userstore::writeMgbaConfig(path);
    userstore::writeSaveForMgba(true);
    mnuSaveForMgba->setEnabled(true);
    mnuSaveForMgba->setChecked(true);
    m_game.useMgbaFile(path, true);
    if (gameOpen())
        failed(m_game.readMgba());
    showEmulatorPanel();
}

void frmMain::mnuSaveForMgba_Click()
{
    userstore::writeSaveForMgba(mnuSaveForMgba->isChecked());
    m_game.useMgbaFile(userstore::mgbaConfigOrDefault(m_game.build()), mnuSaveForMgba->isChecked());
    showEmulatorPanel();
}

// ---- the open game ---------------------------------------------------------------------

bool frmMain::gameOpen() const
{
    return m_game.identity().has_value();
}

// The one place where the window's members and captions follow the open game's record. The
// members are shown here and never handed back: the open game keeps the record.
void frmMain::showGame()
{
    const GameRecord &record = m_game.record();
    found = record.hasSection;
    // The lookup stops counting at 32767, and no save or import leaves a section further down,
    // so each line number fits the 16 bits these members have.
    linenum = qint16(record.linesExamined);
    sectline = qint16(record.sectionLine);
    inipath = record.settingsPath;
    rompath = record.chosenRom;
    if (const std::optional<RomIdentity> &identity = m_game.identity()) {
        Label1->setText(bytesAsText(identity->title));
        Label2->setText(bytesAsText(identity->code));
    }
}

GameSettings frmMain::shownSettings() const
{
    GameSettings s;
    s.realTimeClock = Check1->isChecked();
    const int size = m_flashSizes->checkedId();
    s.flashSize = size < 0 ? FlashSize::None : FlashSize(size);
    s.saveType = SaveType(m_saveTypes->checkedId()); // the id -1 (none chosen) is SaveType::None
    return s;
}

namespace {

// Selects the option whose id is `id`. When the group has no option with that id, every option
// is cleared instead. An exclusive group does not let its last checked button be cleared, so the
// group is made non-exclusive for that one step.
void choose(QButtonGroup *group, int id)
{
    if (QAbstractButton *option = group->button(id)) {
        option->setChecked(true);
        return;
    }
    if (QAbstractButton *chosen = group->checkedButton()) {
        group->setExclusive(false);
        chosen->setChecked(false);
        group->setExclusive(true);
    }
}

} // namespace

void frmMain::settings(const GameSettings &s)
{
    {
        // The panel follows once all the controls are set, not at each of them.
        const QSignalBlocker clock(Check1), sizes(m_flashSizes), types(m_saveTypes);
        Check1->setChecked(s.realTimeClock);
        choose(m_flashSizes, s.flashSize == FlashSize::None ? -1 : int(s.flashSize));
        choose(m_saveTypes, int(s.saveType));
    }
    showEmulatorPanel();
}

// Tab and Shift+Tab stop once in each option group, at its chosen option (the first when none
// is chosen); the arrow keys move within the group.
bool frmMain::focusNextPrevChild(bool next)
{
    QWidget *const from = focusWidget();
    if (!from)
        return QMainWindow::focusNextPrevChild(next);
    auto takesTab = [](QWidget *w) {
        auto *option = qobject_cast<QAbstractButton *>(w);
        if (const QButtonGroup *group = option ? option->group() : nullptr) {
            const QAbstractButton *chosen = group->checkedButton();
            return option == (chosen ? chosen : group->buttons().front());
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

// Shows the message of a command that could not do its work, if there is one. Gives true when
// there was a message.
bool frmMain::failed(const QString &message)
{
    if (!message.isEmpty())
        m_ui.showMessage(message);
    return !message.isEmpty();
}

void frmMain::setZipitCandidates(const QStringList &candidates)
{
    m_game.setZipitCandidates(candidates);
}

// ---- File > Open -----------------------------------------------------------------------

void frmMain::mnuFileOpen_Click()
{
    // By its bytes: the save file is named from the ROM's name as the system stores it.
    const FilePath path =
        m_ui.chooseFilePath(UserInterface::DialogKind::Open, QStringLiteral("Open"), romFilter);
    if (path.text().isEmpty())
        return;
    openRom(path);
}

void frmMain::openRom(const FilePath &path)
{
    const bool gameBefore = gameOpen();
    const RomOpening opening = m_game.readIdentity(path);
    showGame();
    if (failed(opening.message))
        return;
    setchk();
    // What the game's ROM asks for is read once its title and settings are on the screen.
    repaint();
    failed(m_game.scan(gameBefore));
    showEmulatorPanel();
}

void frmMain::showEmulatorPanel()
{
    fraEmulator->showContent(m_game.emulatorPanelContent(shownSettings()));
}

void frmMain::useRomSettings()
{
    if (const std::optional<GameSettings> needed = m_game.useRomSettings(shownSettings()))
        settings(*needed);
}

void frmMain::chooseEmulator(const Build &build)
{
    userstore::writeEmulator(build);
    m_game.setBuildChosen(true);
    m_game.chooseBuild(build);
    useMgbaDefaults();
    // While nothing is stored the file in use follows the build.
    if (userstore::readLocation().isEmpty()) {
        m_game.useSettingsFile(userstore::defaultSettingsFile(build));
        showGame();
        m_game.lookAgain();
        // The lookup reads mGBA's file too. The panel follows it also where the file has no
        // section for the game, which leaves the controls as they are.
        if (gameOpen())
            setchk();
    } else if (gameOpen()) {
        failed(m_game.readMgba());
    }
    showEmulatorPanel();
}

void frmMain::makeSaveFileReadable()
{
    makeSaveFileReadableAsked(m_ui, m_game.saveFilePath());
    m_game.lookAgain();
    showEmulatorPanel();
}

void frmMain::makeEmpty128KSaveFile()
{
    makeEmpty128KSaveFileAsked(m_ui, m_game.saveFilePath());
    m_game.lookAgain();
    showEmulatorPanel();
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedRom(event->mimeData()))
        event->ignore(); // the cursor says no; nothing is shown
    else
        event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *event)
{
    const std::optional<FilePath> path = droppedRom(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop ends first, so that the program that dragged the file is not kept waiting
    // while a message is shown.
    QMetaObject::invokeMethod(
        this, [this, rom = *path] { openRom(rom); }, Qt::QueuedConnection);
}

void frmMain::setchk()
{
    const GameLookup lookup = m_game.lookup();
    // The record is shown first, so that the panel shown with the settings judges the section
    // that was just found.
    showGame();
    if (lookup.settings)
        settings(*lookup.settings);
    // The build's own file before its first save, or a new name given to Setup, is missing
    // because no save has made it yet, not because it was moved: nothing is said.
    if ((m_newSettingsFile || userstore::readLocation().isEmpty()) && !QFileInfo::exists(inipath)
        && lookup.message == message::text(message::settingsFileMissing))
        return;
    failed(lookup.message);
}

// ---- File > Save -----------------------------------------------------------------------

void frmMain::mnusave_Click()
{
    if (!gameOpen()) {
        m_ui.showMessage(message::text(message::openGameFirst));
        return;
    }
    writeset();
}

void frmMain::writeset()
{
    // Save reads the location from the per-user store again, and writes there.
    m_game.useSettingsFile(userstore::locationOrDefault(m_game.build()));
    const SaveCommand saved = m_game.saveAll(
        shownSettings(), [this](const QString &question) { return m_ui.askYesNo(question); });
    showGame();
    failed(saved.message);
    if (saved.settingsSaved)
        showEmulatorPanel();
}

// ---- File > Export Settings / Import Settings -------------------------------------------

void frmMain::mnuFileExport_Click()
{
    if (!gameOpen()) {
        m_ui.showMessage(message::text(message::openGameFirst));
        return;
    }
    const QString path = m_ui.chooseFile(UserInterface::DialogKind::Save,
                                         QStringLiteral("Save Config File"), configFilter);
    if (path.isEmpty())
        return;
    failed(m_game.exportSection(path));
}

void frmMain::mnuFileImport_Click()
{
    const QString path =
        m_ui.chooseFile(UserInterface::DialogKind::Open, QStringLiteral("Open"), configFilter);
    if (path.isEmpty())
        return;
    if (failed(m_game.importSection(path)))
        return;
    showGame();
    showEmulatorPanel();
}

void frmMain::mnuFileCheck_Click()
{
    const QString folder = m_ui.chooseFolder(QStringLiteral("Check Folder"));
    if (folder.isEmpty())
        return;
    CheckSetup setup;
    setup.folder = folder;
    setup.build = &m_game.build();
    setup.settingsFile = userstore::locationOrDefault(*setup.build);
    setup.mgbaConfig = userstore::mgbaConfigOrDefault(*setup.build);
    // As tamsel --check judges: by the file the build reads, where it reads another.
    setup.judgeByFileRead = true;
    auto *check = new frmCheck(m_ui, setup, this);
    connect(check, &frmCheck::romChosen, this, &frmMain::openRom);
    connect(check, &frmCheck::settingsFileWritten, this, &frmMain::settingsFileChanged);
    check->show();
    check->start();
}

void frmMain::settingsFileChanged()
{
    if (gameOpen())
        setchk();
}

} // namespace tamsel
