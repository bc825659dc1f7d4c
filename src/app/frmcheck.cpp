/*
 * Shows a window that checks a folder of ROMs in the background, lists a verdict for each and
 * writes the suggested settings when asked. A CheckSession reads, judges and writes. start() opens
 * it and queues its events into the window's event loop, where received() collects rows, a timer
 * hands them to the model, and readingDone() replaces them with the session's own list. The table
 * sees the model through a sorting and filtering proxy, so a row number from the view has to be
 * mapped before it is used on the model's rows. Applying and undoing go through the session too.
 */
#include "frmcheck.h"

#include "userinterface.h"
#include "userstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <set>

namespace tamsel {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString plural(std::size_t count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

QString firstUpper(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString skippedList(const std::vector<SkippedGame> &skipped)
{
    QStringList lines;
    for (const SkippedGame &game : skipped)
        lines << QStringLiteral("%1: %2").arg(game.shown, game.why);
    return lines.join(QLatin1Char('\n'));
}

// What the apply will write and leave alone, as a question.
QString applyQuestion(const ApplyChoice &choice, const CheckSetup &setup)
{
    const ApplyPlan &plan = choice.plan;
    QStringList games;
    for (const SuggestedSection &section : plan.sections)
        games << section.shown;
    for (const SuggestedOverride &game : plan.overrides)
        games << game.shown;
    for (const NewSaveFile &file : plan.saveFiles)
        games << file.shown;
    // A kind of change with nothing to write is left out. Three sections and one save file give
    // "Write 3 sections to the settings file ... and make 1 empty 128K save file?"; the first
    // letter is raised later, as any of the three can come first. An empty plan would leave the
    // question without a verb.
    QStringList changes;
    if (!plan.sections.empty())
        changes << QStringLiteral("write %1 to the settings file %2")
                       .arg(plural(plan.sections.size(), QStringLiteral("section"),
                                   QStringLiteral("sections")),
                            native(setup.settingsFile.text()));
    if (!plan.overrides.empty())
        changes << QStringLiteral("write %1 to mGBA's file %2")
                       .arg(plural(plan.overrides.size(), QStringLiteral("override"),
                                   QStringLiteral("overrides")),
                            native(setup.mgbaConfig.text()));
    if (!plan.saveFiles.empty())
        changes << QStringLiteral("make %1").arg(plural(plan.saveFiles.size(),
                                                        QStringLiteral("empty 128K save file"),
                                                        QStringLiteral("empty 128K save files")));
    // The paths go in through one arg() call with several strings, which fills all markers in one
    // pass: a "%1" inside a folder's name is not taken for a marker, as it could be with chained
    // calls. %2 stands twice in the text and gets the same path both times.
    QString question;
    // Said first: the write goes where the emulator does not look.
    if (!choice.buildReads.isEmpty())
        question =
            QStringLiteral("%1 does not read the settings file %2: it reads %3%4. These "
                           "suggestions are judged by %2 as it stands and written to it, "
                           "and the emulator will not see them while it reads the other "
                           "file.\n\n")
                .arg(QString::fromUtf8(setup.build->name.data(),
                                       qsizetype(setup.build->name.size())),
                     native(setup.settingsFile.text()), native(choice.buildReads),
                     choice.buildReadsExists ? QString() : QStringLiteral(" (not there yet)"));
    if (choice.judgedAgain)
        question += QStringLiteral("The settings file changed since the games were checked; they "
                                   "were judged again from it.\n\n");
    question +=
        QStringLiteral("%1?\n\n%2")
            .arg(firstUpper(changes.join(QStringLiteral(" and "))), games.join(QLatin1Char('\n')));
    if (!choice.skipped.empty())
        question += QStringLiteral("\n\n%1 left as %2:\n%3")
                        .arg(plural(choice.skipped.size(), QStringLiteral("selected game is"),
                                    QStringLiteral("selected games are")),
                             choice.skipped.size() == 1 ? QStringLiteral("it is")
                                                        : QStringLiteral("they are"),
                             skippedList(choice.skipped));
    // Tied to the sections, since the kept copy is of the settings file alone.
    if (!plan.sections.empty())
        question += QStringLiteral("\n\nThe settings file as it is now is kept as %1.")
                        .arg(native(choice.keptAs));
    if (!plan.overrides.empty())
        question += QStringLiteral("\n\nmGBA's file is written after the settings file, and "
                                   "\"Undo the last apply\" leaves it as written.");
    return question;
}

QString refusalMessage(const CheckRefusal &refusal)
{
    switch (refusal.cause) {
    case CheckRefusal::Cause::Folder:
        return QStringLiteral("Could not check %1: %2.").arg(native(refusal.path), refusal.reason);
    case CheckRefusal::Cause::SettingsFile:
        return Failure::of(QStringLiteral("Could not read the settings file"), refusal.path,
                           refusal.reason)
            .said(QStringLiteral("Could not read the settings file"),
                  QStringLiteral("No folder was checked."))
            .message();
    // Leaves the switch for the return below, so that each path returns a message, while without a
    // default label the compiler can still warn of a cause that is not handled.
    case CheckRefusal::Cause::MgbaFile:
        break;
    }
    return Failure::of(QStringLiteral("Could not read mGBA's file"), refusal.path, refusal.reason)
        .said(QStringLiteral("Could not read mGBA's file"),
              QStringLiteral("No folder was checked."))
        .message();
}

// What the check reported without stopping, for the status line.
QString noticeSentence(const CheckNotice &notice)
{
    switch (notice.cause) {
    case CheckNotice::Cause::NoSettingsFile:
        return QStringLiteral("The settings file %1 does not exist: every game is judged as "
                              "having no section.")
            .arg(native(notice.path));
    case CheckNotice::Cause::NoMgbaFile:
        return QStringLiteral("mGBA's file %1 does not exist: every game is judged as having no "
                              "override.")
            .arg(native(notice.path));
    case CheckNotice::Cause::NoSettingsFileChosen:
        return QStringLiteral("No settings file is chosen, and where the emulator reads it is not "
                              "known here: every game is judged as having no section. Choose "
                              "it with File > Setup.");
    case CheckNotice::Cause::OwnOptionsUnreadable:
        break;
    }
    return QStringLiteral("Could not read %1 (%2): the emulator's own options are taken as "
                          "shipped.")
        .arg(native(notice.path), notice.reason);
}

} // namespace

frmCheck::frmCheck(UserInterface &ui, CheckSetup setup, QWidget *owner)
    : QWidget(owner, Qt::Window), m_ui(ui), m_session(std::make_unique<CheckSession>(setup))
{
    setObjectName(QStringLiteral("frmCheck"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Check Folder - %1").arg(native(setup.folder.text())));
    // Has to come before createControls() and restoreColumns(): the first looks up the verdict
    // column's place and the second compares the column count, and both depend on whether mGBA's
    // columns are there.
    m_model.setWithMgba(m_session->withMgba());
    m_model.setFolder(setup.folder.text());
    createControls();
    restoreColumns();
    // A size to begin with, before the screen and frame are known.
    resize(QSize(960, 480).expandedTo(minimumSizeHint()));
}

frmCheck::~frmCheck()
{
    // The readers are stopped and waited for before the widgets their events reach go.
    m_session.reset();
}

void frmCheck::createControls()
{
    auto *proxy = new AttentionFilter(this);
    proxy->setSourceModel(&m_model);
    proxy->setSortRole(CheckRowsModel::SortRole);
    m_proxy = proxy;

    tblRows = new QTableView(this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setAccessibleName(QStringLiteral("Games checked"));
    tblRows->setAccessibleDescription(
        QStringLiteral("A row a ROM: what the emulator gives the game, the verdict and the fix"));
    // The model has to be in place before the sort column and the column widths are set, since the
    // header has no sections without it.
    tblRows->setModel(m_proxy);
    tblRows->setSortingEnabled(true);
    tblRows->sortByColumn(m_model.columnOf(CheckRowsModel::Column::Verdict),
                          Qt::AscendingOrder); // worst first
    // Whole rows are selected because selectedRows(), which applyToSelected() uses, returns a row
    // only when all its columns are selected.
    tblRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRows->setWordWrap(false);
    tblRows->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    tblRows->horizontalHeader()->setStretchLastSection(true);
    tblRows->verticalHeader()->hide();
    connect(tblRows, &QAbstractItemView::activated, this, &frmCheck::openRow);

    chkAttention = new QCheckBox(QStringLiteral("Only games that need attention"), this);
    chkAttention->setObjectName(QStringLiteral("chkAttention"));
    chkAttention->setAccessibleName(chkAttention->text());
    connect(chkAttention, &QCheckBox::toggled, this,
            [proxy](bool only) { proxy->setOnlyAttention(only); });

    prgReading = new QProgressBar(this);
    prgReading->setObjectName(QStringLiteral("prgReading"));
    prgReading->setAccessibleName(QStringLiteral("ROMs read"));
    prgReading->setFormat(QStringLiteral("%v of %m"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAccessibleName(QStringLiteral("Cancel the reading"));
    cmdCancel->setEnabled(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCheck::cancel);

    cmdSelectAttention = new QPushButton(QStringLiteral("Select all that need attention"), this);
    cmdSelectAttention->setObjectName(QStringLiteral("cmdSelectAttention"));
    cmdSelectAttention->setAccessibleName(cmdSelectAttention->text());
    connect(cmdSelectAttention, &QPushButton::clicked, this, &frmCheck::selectAllThatNeedAttention);
    cmdApply = new QPushButton(QStringLiteral("Apply to the selected games"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setAccessibleName(cmdApply->text());
    connect(cmdApply, &QPushButton::clicked, this, &frmCheck::applyToSelected);
    cmdUndo = new QPushButton(QStringLiteral("Undo the last apply"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setAccessibleName(cmdUndo->text());
    cmdUndo->setEnabled(false);
    connect(cmdUndo, &QPushButton::clicked, this, &frmCheck::undoLastApply);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAccessibleName(QStringLiteral("Close the window"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAccessibleName(QStringLiteral("Status"));
    lblStatus->setWordWrap(true);
    // Fires once, 16 ms after the first row that arrives while it is idle, so the table is filled
    // at most about 60 times a second however fast the ROMs are read.
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(16);
    connect(m_rowTimer, &QTimer::timeout, this, &frmCheck::showArrived);

    // Two short rows of buttons rather than one long one, so that the window fits a narrow
    // screen at a large scale.
    auto *top = new QHBoxLayout;
    top->addWidget(chkAttention);
    top->addWidget(prgReading, 1);
    top->addWidget(cmdCancel);
    auto *actions = new QHBoxLayout;
    actions->addWidget(cmdSelectAttention);
    actions->addWidget(cmdApply);
    actions->addStretch();
    auto *closing = new QHBoxLayout;
    closing->addWidget(cmdUndo);
    closing->addStretch();
    closing->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tblRows, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(actions);
    layout->addLayout(closing);
}

void frmCheck::placeOnScreen()
{
    QScreen *screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The frame counts too, so that the window and its frame stand wholly on the screen.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize room = available.size() - frame;
    // Without a stored place the window starts a twentieth in from the corner, nine tenths wide
    // and four fifths high with its frame: on 1920 by 1080 at 0, 0 with no frame, that is at 96,
    // 54 and 1728 by 864.
    QRect wanted(available.topLeft() + QPoint(available.width() / 20, available.height() / 20),
                 QSize(available.width() * 9 / 10, available.height() * 4 / 5) - frame);
    // Any list but one of four numbers counts as nothing stored. A stored place may come from
    // another screen, so it goes through the same limits as the default.
    const QList<int> stored = userstore::readCheckPlacement();
    if (stored.size() == 4)
        wanted = QRect(stored[0], stored[1], stored[2], stored[3]);
    // Never larger than the screen, nor smaller than the controls need, and placed on it.
    const QSize size = wanted.size().expandedTo(minimumSizeHint()).boundedTo(room);
    // The furthest top left corner at which window and frame still fit. QRect's bottomRight() lies
    // one pixel inside the edge, hence the added 1: on a width of 1920, with a window of 1000 and
    // a frame of 16, x is 1919 + 1 - 1000 - 16 = 904.
    const QPoint last = available.bottomRight() + QPoint(1, 1) - QPoint(size.width(), size.height())
                        - QPoint(frame.width(), frame.height());
    // std::clamp needs a lower bound that is not above the upper one, which the max() holds
    // whatever the sizes. A window that fills the screen lands in its top left corner.
    const QPoint at(std::clamp(wanted.x(), available.left(), std::max(available.left(), last.x())),
                    std::clamp(wanted.y(), available.top(), std::max(available.top(), last.y())));
    // resize() sets the size inside the frame and move() places the frame's corner, which is why
    // the frame was taken off the sizes above.
    resize(size);
    move(at);
}

void frmCheck::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once shown the window has its screen and its frame: it is placed on them once.
    if (!m_placed) {
        // Later show events, as after the window was hidden, leave it where the player has put it.
        m_placed = true;
        placeOnScreen();
    }
}

void frmCheck::restoreColumns()
{
    const QList<int> widths = userstore::readCheckColumns();
    // Widths stored with mGBA's columns do not fit a table without them, so a list of another
    // length is dropped. At least 8 pixels keep a column wide enough to grab, and the flag stops
    // readingDone() from sizing the columns again.
    if (widths.size() == m_model.columnCount()) {
        for (int c = 0; c < widths.size(); ++c)
            tblRows->setColumnWidth(c, std::max(widths[c], 8));
        m_columnsSized = true;
    }
}

void frmCheck::keepPlacement() const
{
    // Where its frame stands, and the size inside it: as move() and resize() take them.
    userstore::writeCheckPlacement({pos().x(), pos().y(), width(), height()});
    QList<int> widths;
    for (int c = 0; c < m_model.columnCount(); ++c)
        widths << tblRows->columnWidth(c);
    userstore::writeCheckColumns(widths);
}

void frmCheck::start()
{
    // Opening comes before the counts are asked for and the reading starts. On a refusal close()
    // only schedules the deletion that WA_DeleteOnClose asks for, so the object is still alive
    // until control is back in the event loop.
    if (const std::optional<CheckRefusal> refusal = m_session->open()) {
        // Has to be a named object to last through the message; a temporary would be gone at the
        // end of its own line.
        const StandingOver over(m_ui, this);
        m_ui.showMessage(refusalMessage(*refusal));
        close();
        return;
    }
    prgReading->setRange(0, int(m_session->fileCount() + m_session->unlistedCount()));
    prgReading->setValue(0);
    m_reading = true;
    cmdCancel->setEnabled(true);
    ReadingEvents events;
    // These may be called outside the window's thread, so they touch no widget: the queued call
    // runs received() in the window's event loop. The row is moved into the lambda and out again,
    // which is what `mutable` is for. Qt drops calls still queued when the window is destroyed.
    events.read = [this](CheckRow row) {
        QMetaObject::invokeMethod(
            this, [this, row = std::move(row)]() mutable { received(std::move(row)); },
            Qt::QueuedConnection);
    };
    // Posted to the same object as the rows, and so delivered after those posted before it.
    events.finished = [this] {
        QMetaObject::invokeMethod(this, &frmCheck::readingDone, Qt::QueuedConnection);
    };
    m_session->startReading(std::move(events));
}

void frmCheck::received(CheckRow row)
{
    // Rows go into the table a frame's worth at a time: a paint for each would cost more than
    // reading the ROM.
    m_arrived.push_back(std::move(row));
    // A running timer is not restarted, so that a steady stream of rows cannot put the update off
    // for ever.
    if (!m_rowTimer->isActive())
        m_rowTimer->start();
}

void frmCheck::showArrived()
{
    prgReading->setValue(prgReading->value() + int(m_arrived.size()));
    for (CheckRow &row : m_arrived)
        m_model.append(std::move(row));
    m_arrived.clear();
}

void frmCheck::readingDone()
{
    if (!m_reading)
        return;
    // The last rows may still be waiting for the timer. They are shown now and the timer is
    // stopped, as a later timeout would append them a second time, after showRows() has set the
    // full list.
    m_rowTimer->stop();
    showArrived();
    m_session->finishReading();
    m_reading = false;
    cmdCancel->setEnabled(false);
    showRows();
    if (!m_columnsSized) {
        // Each column as wide as its header and cells, a long note no wider than a line of
        // text: its tooltip holds the whole of it.
        tblRows->resizeColumnsToContents();
        const int widest = fontMetrics().averageCharWidth() * 60;
        for (int c = 0; c < m_model.columnCount(); ++c)
            tblRows->setColumnWidth(c, std::min(tblRows->columnWidth(c), widest));
        m_columnsSized = true;
    }
}

void frmCheck::showRows()
{
    m_model.setRows(m_session->rows());
    // Counts over the model and not the proxy, so the number stays the same when the filter hides
    // rows.
    const auto attention =
        std::count_if(m_model.rows().begin(), m_model.rows().end(), needsAttention);
    QStringList status{
        QStringLiteral("%1 read%2; %3 need attention.")
            .arg(plural(m_session->romsRead(), QStringLiteral("ROM"), QStringLiteral("ROMs")))
            .arg(m_session->cancelled() ? QStringLiteral(" (cancelled)") : QString())
            .arg(attention)};
    for (const CheckNotice &notice : m_session->notices())
        status << noticeSentence(notice);
    lblStatus->setText(status.join(QLatin1Char(' ')));
}

void frmCheck::cancel()
{
    // Only asks the session to stop: m_reading and the Cancel button change in readingDone(), when
    // the finished event comes in.
    m_session->cancel();
}

void frmCheck::closeEvent(QCloseEvent *event)
{
    // The sizes are stored while the table still exists. The reading is only told to stop here;
    // the destructor is what waits for it.
    keepPlacement();
    m_session->cancel();
    event->accept();
}

void frmCheck::keyPressEvent(QKeyEvent *event)
{
    // Escape stops the reading first, then closes the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A second Escape closes the window only once readingDone() has run; until then it asks to
        // cancel again.
        if (m_reading)
            cancel();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCheck::openRow(const QModelIndex &index)
{
    // The view's index counts rows as sorted and filtered; only the mapped one fits
    // m_model.rows().
    const QModelIndex source = m_proxy->mapToSource(index);
    const CheckRow &row = m_model.rows()[std::size_t(source.row())];
    // The raw bytes of the path are preferred where the row has them, as the text alone may not
    // name the file exactly.
    emit romChosen(row.pathBytes.isEmpty() ? FilePath(row.path)
                                           : FilePath(row.pathBytes, row.path));
}

void frmCheck::selectAllThatNeedAttention()
{
    // Goes over the proxy's rows, so games hidden by the filter are not selected. Each range spans
    // all columns and uses the proxy's indexes, because the table's selection model works on the
    // proxy.
    QItemSelection selection;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        if (m_proxy->index(r, 0).data(CheckRowsModel::AttentionRole).toBool())
            selection.select(m_proxy->index(r, 0), m_proxy->index(r, m_proxy->columnCount() - 1));
    }
    tblRows->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void frmCheck::applyToSelected()
{
    const StandingOver over(m_ui, this);
    if (m_reading) {
        m_ui.showMessage(QStringLiteral("The folder is still being read: apply once every ROM "
                                        "is read, or cancel the reading first."));
        return;
    }
    // Games are named to the session by path and not by row number, since a row's place in the
    // view changes with sorting and filtering.
    std::set<QString> chosen;
    for (const QModelIndex &index : tblRows->selectionModel()->selectedRows())
        chosen.insert(m_model.rows()[std::size_t(m_proxy->mapToSource(index).row())].path);
    if (chosen.empty()) {
        m_ui.showMessage(QStringLiteral("Select the games to apply their suggestions to first."));
        return;
    }
    const CheckSetup &setup = m_session->setup();
    // The session calls back with what it would write and what it skips; the player's answer goes
    // back to it as the return value.
    const ApplyReport report = m_session->apply(chosen, [&](const ApplyChoice &choice) {
        return m_ui.askYesNo(applyQuestion(choice, setup));
    });
    using Outcome = ApplyReport::Outcome;
    switch (report.outcome) {
    case Outcome::Declined:
        return;
    case Outcome::Nothing:
        m_ui.showMessage(QStringLiteral("None of the selected games has a suggestion to apply:\n%1")
                             .arg(skippedList(report.skipped)));
        break;
    case Outcome::Unchanged:
        m_ui.showMessage(QStringLiteral("The selected games' sections are already what their "
                                        "ROMs need; the settings file was not written."));
        break;
    case Outcome::Refused:
    case Outcome::Written:
        // Failures are looked at for Written as well, so that a part that was written does not
        // hide one that was not.
        if (!report.failures.isEmpty()) {
            QStringList said;
            for (const QString &failure : report.failures)
                said << firstUpper(failure);
            m_ui.showMessage(said.join(QLatin1Char('\n')));
        }
        break;
    }
    // Done even when nothing was written, as the session may have judged the games again from a
    // changed settings file.
    cmdUndo->setEnabled(m_session->canUndo());
    showRows();
    if (report.outcome == Outcome::Written)
        emit settingsFileWritten();
}

void frmCheck::undoLastApply()
{
    const StandingOver over(m_ui, this);
    // A failed undo leaves the rows and the button as they are, and no signal is sent.
    if (const std::optional<QString> failure = m_session->undo()) {
        m_ui.showMessage(*failure);
        return;
    }
    // The session is asked again instead of the button just being disabled, as it knows whether
    // anything is left to undo.
    cmdUndo->setEnabled(m_session->canUndo());
    showRows();
    emit settingsFileWritten();
}

} // namespace tamsel
