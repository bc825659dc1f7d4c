#include "frmcheck.h"

#include "check/checkapply.h"
#include "check/checkrun.h"
#include "check/folderwalk.h"
#include "check/reportformats.h"
#include "files/errors.h"
#include "files/fileendings.h"
#include "files/filepath.h"
#include "files/wholefile.h"
#include "frmmain.h"
#include "rom/romreader.h"
#include "rom/zipitlibrary.h"
#include "userinterface.h"
#include "userstore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tamsel {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The settings file as read, to be shared by the readers and the apply; none where there is no
// such file.
std::shared_ptr<const std::string> judgedBytes(ReadResult settings)
{
    return settings.failure ? nullptr
                            : std::make_shared<const std::string>(std::move(settings.bytes));
}

// Rows that need attention only, when asked.
class AttentionFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setOnlyAttention(bool only)
    {
        m_only = only;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        return !m_only
               || sourceModel()->index(row, 0, parent).data(CheckRowsModel::AttentionRole).toBool();
    }

private:
    bool m_only = false;
};

} // namespace

// ---- the model ---------------------------------------------------------------------------

int CheckRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CheckRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(reportColumns(m_withMgba).size());
}

QVariant CheckRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_rows.size())
        return {};
    const CheckRow &row = m_rows[std::size_t(index.row())];
    if (role == AttentionRole)
        return needsAttention(row);
    const QString column = reportColumns(m_withMgba).value(index.column());
    if (role == SortRole) {
        // Worst first as the report has it; an unreadable ROM has no view of mGBA's.
        if (column == QLatin1String("verdict"))
            return verdictRank(row);
        if (column == QLatin1String("mgba_verdict"))
            return int(row.mgba ? row.mgba->verdict : row.verdict);
        if (column == QLatin1String("section"))
            return row.sectionLine.value_or(0);
    }
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    if (column == QLatin1String("path"))
        return native(row.path);
    return reportCell(row, column);
}

QVariant CheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return reportColumns(m_withMgba).value(section);
}

void CheckRowsModel::append(CheckRow row)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void CheckRowsModel::setRows(std::vector<CheckRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ---- the window --------------------------------------------------------------------------

frmCheck::frmCheck(frmMain &main, UserInterface &ui, const QString &folder,
                   const QString &settingsPath)
    : QWidget(&main, Qt::Window), m_main(main), m_ui(ui), m_folder(folder),
      m_settingsPath(settingsPath)
{
    setObjectName(QStringLiteral("frmCheck"));
    m_build = &userstore::readEmulator();
    m_mgbaPath = userstore::mgbaConfigOrDefault(*m_build);
    m_model.setWithMgba(!m_mgbaPath.isEmpty());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Check Folder - %1").arg(native(folder)));
    createControls();
}

frmCheck::~frmCheck()
{
    stopAndJoin();
}

void frmCheck::createControls()
{
    auto *proxy = new AttentionFilter(this);
    proxy->setSourceModel(&m_model);
    proxy->setSortRole(CheckRowsModel::SortRole);
    m_proxy = proxy;

    tblRows = new QTableView(this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setModel(m_proxy);
    tblRows->setSortingEnabled(true);
    tblRows->sortByColumn(int(reportColumns().indexOf(QStringLiteral("verdict"))),
                          Qt::AscendingOrder); // worst first
    tblRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tblRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRows->horizontalHeader()->setStretchLastSection(true);
    connect(tblRows, &QAbstractItemView::activated, this, &frmCheck::openRow);

    chkAttention = new QCheckBox(QStringLiteral("Only games that need attention"), this);
    chkAttention->setObjectName(QStringLiteral("chkAttention"));
    connect(chkAttention, &QCheckBox::toggled, this,
            [proxy](bool only) { proxy->setOnlyAttention(only); });

    prgReading = new QProgressBar(this);
    prgReading->setObjectName(QStringLiteral("prgReading"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdCancel, &QPushButton::clicked, this, &frmCheck::cancel);

    cmdSelectAttention = new QPushButton(QStringLiteral("Select all that need attention"), this);
    cmdSelectAttention->setObjectName(QStringLiteral("cmdSelectAttention"));
    connect(cmdSelectAttention, &QPushButton::clicked, this, &frmCheck::selectAllThatNeedAttention);
    cmdApply = new QPushButton(QStringLiteral("Apply to the selected games"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    connect(cmdApply, &QPushButton::clicked, this, &frmCheck::applyToSelected);
    cmdUndo = new QPushButton(QStringLiteral("Undo the last apply"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setEnabled(false);
    connect(cmdUndo, &QPushButton::clicked, this, &frmCheck::undoLastApply);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(16);
    connect(m_rowTimer, &QTimer::timeout, this, &frmCheck::showArrived);

    auto *top = new QHBoxLayout;
    top->addWidget(chkAttention);
    top->addStretch();
    top->addWidget(prgReading);
    top->addWidget(cmdCancel);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(cmdSelectAttention);
    bottom->addWidget(cmdApply);
    bottom->addWidget(cmdUndo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tblRows, 1);
    layout->addLayout(bottom);
    resize(960, 480);
}

void frmCheck::start()
{
    // A file that is not there holds no section or override; one that cannot be read is
    // refused, as the command line refuses it: no apply without the file the rows would be
    // judged against. Nothing when refused, and the window closes.
    const auto readOrRefuse = [this](const QString &path,
                                     const QString &what) -> std::optional<ReadResult> {
        ReadResult read = readWholeFile(path);
        if (read.failure && read.failure->number != error::fileNotFound) {
            m_ui.showMessage(
                read.failure->said(what, QStringLiteral("No folder was checked.")).message());
            close();
            return std::nullopt;
        }
        return read;
    };
    std::optional<ReadResult> settings =
        readOrRefuse(m_settingsPath, QStringLiteral("Could not read the settings file"));
    if (!settings)
        return;
    m_judgedBytes = judgedBytes(std::move(*settings));
    if (m_model.withMgba()) {
        std::optional<ReadResult> mgbaConfig =
            readOrRefuse(m_mgbaPath, QStringLiteral("Could not read mGBA's file"));
        if (!mgbaConfig)
            return;
        m_mgbaBytes = std::move(mgbaConfig->bytes);
    }

    const FolderWalk walk = walkFolder(encodeFileName(m_folder).toStdString());
    if (!walk.failure.empty()) {
        m_ui.showMessage(
            QStringLiteral("Could not check %1: %2.")
                .arg(native(m_folder), decodeFileName(QByteArray::fromStdString(walk.failure))));
        close();
        return;
    }
    FilesToCheck found = filesToCheck(walk);
    m_paths = std::move(found.paths);
    for (CheckedRom &folder : found.unlisted)
        addRow(std::move(folder));
    prgReading->setRange(0, int(m_paths.size()));
    prgReading->setValue(0);

    const bool needsZipit = std::any_of(m_paths.begin(), m_paths.end(), [](const std::string &p) {
        return hasZipEnding(decodeFileName(p.c_str()));
    });
    m_zipit = std::make_unique<ZipitLibrary>();
    const bool zipitLoaded = needsZipit && m_zipit->load();
    ZipitLibrary *zipit = zipitLoaded ? m_zipit.get() : nullptr;
    const QString zipitFailure = m_zipit->errorString();

    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(1, m_paths.size()));
    if (m_paths.empty()) {
        finishReading();
        return;
    }
    m_workersLeft = threads;
    cmdCancel->setEnabled(true);
    // The readers, and the room each keeps, outlive the threads: memory given back while other
    // threads still run makes every core they run on flush its address cache, one thread
    // after another, and a cancel would wait for them all.
    for (std::size_t t = 0; t < threads; ++t)
        m_readers.push_back(std::make_unique<RomReader>(zipit, zipitFailure, &m_cancelled));
    for (std::size_t t = 0; t < threads; ++t) {
        m_workers.emplace_back([this, &reader = *m_readers[t], withMgba = m_model.withMgba()] {
            for (std::size_t i = m_next++; i < m_paths.size() && !m_cancelled; i = m_next++) {
                CheckedRom checked;
                checked.path = m_paths[i];
                checked.rom = reader.read(FilePath::ofBytes(QByteArray::fromStdString(m_paths[i])));
                if (checked.rom.stopped)
                    break; // cancelled halfway: no row for it
                lookUpSection(checked, judgedView(m_judgedBytes), *m_build);
                if (withMgba)
                    lookUpOverride(checked, m_mgbaBytes);
                if (checked.rom.scan)
                    checked.saveFile = lookForSaveFile(
                        m_build->savePlace,
                        FilePath::ofBytes(QByteArray::fromStdString(checked.path)), m_home);
                QMetaObject::invokeMethod(
                    this, [this, rom = std::move(checked)]() mutable { received(std::move(rom)); },
                    Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(this, &frmCheck::workerDone, Qt::QueuedConnection);
        });
    }
}

void frmCheck::addRow(CheckedRom rom)
{
    // Judged alone for now: whether ROMs sharing a code need different settings is known at
    // the end.
    m_model.append(std::move(checkRows({rom}, *m_build, m_surroundings).front()));
    m_roms.push_back(std::move(rom));
}

void frmCheck::received(CheckedRom rom)
{
    // Rows go into the table a frame's worth at a time: a paint for each would cost more than
    // reading the ROM.
    m_arrived.push_back(std::move(rom));
    if (!m_rowTimer->isActive())
        m_rowTimer->start();
}

void frmCheck::showArrived()
{
    for (CheckedRom &rom : m_arrived)
        addRow(std::move(rom));
    prgReading->setValue(prgReading->value() + int(m_arrived.size()));
    m_arrived.clear();
}

void frmCheck::workerDone()
{
    if (m_workersLeft > 0 && --m_workersLeft == 0)
        finishReading();
}

void frmCheck::finishReading()
{
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    // Giving their room back takes a while (every page of the largest entry each inflated);
    // the table and a cancel need not wait for it.
    if (m_releaser.joinable())
        m_releaser.join();
    m_releaser = std::thread([readers = std::move(m_readers)]() mutable { readers.clear(); });
    m_readers.clear();
    m_rowTimer->stop();
    showArrived();
    cmdCancel->setEnabled(false);
    m_model.setRows(judgeAgainst(m_roms, judgedView(m_judgedBytes), *m_build, m_surroundings));
    const auto attention =
        std::count_if(m_model.rows().begin(), m_model.rows().end(), needsAttention);
    lblStatus->setText(QStringLiteral("%1 ROMs read%2; %3 need attention.")
                           .arg(m_roms.size())
                           .arg(m_cancelled ? QStringLiteral(" (cancelled)") : QString())
                           .arg(attention));
}

void frmCheck::cancel()
{
    m_cancelled = true;
}

void frmCheck::stopAndJoin()
{
    m_cancelled = true;
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    m_readers.clear();
    if (m_releaser.joinable())
        m_releaser.join();
}

void frmCheck::closeEvent(QCloseEvent *event)
{
    stopAndJoin();
    event->accept();
}

void frmCheck::openRow(const QModelIndex &index)
{
    const QModelIndex source = m_proxy->mapToSource(index);
    const CheckRow &row = m_model.rows()[std::size_t(source.row())];
    m_main.openRom(row.path);
}

void frmCheck::selectAllThatNeedAttention()
{
    QItemSelection selection;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        if (m_proxy->index(r, 0).data(CheckRowsModel::AttentionRole).toBool())
            selection.select(m_proxy->index(r, 0), m_proxy->index(r, m_proxy->columnCount() - 1));
    }
    tblRows->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool frmCheck::judgeAgain()
{
    ReadResult settings = readWholeFile(m_settingsPath);
    if (settings.failure && settings.failure->number != error::fileNotFound) {
        m_ui.showMessage(
            settings.failure->said(QStringLiteral("Could not read the settings file")).message());
        return false;
    }
    m_judgedBytes = judgedBytes(std::move(settings));
    readMgbaAgain();
    m_model.setRows(judgeAgainst(m_roms, judgedView(m_judgedBytes), *m_build, m_surroundings));
    return true;
}

void frmCheck::readMgbaAgain()
{
    if (!m_model.withMgba())
        return;
    ReadResult mgbaConfig = readWholeFile(m_mgbaPath);
    if (mgbaConfig.failure && mgbaConfig.failure->number != error::fileNotFound)
        return;
    m_mgbaBytes = std::move(mgbaConfig.bytes);
    for (CheckedRom &rom : m_roms)
        lookUpOverride(rom, m_mgbaBytes);
}

void frmCheck::applyToSelected()
{
    if (reading()) {
        m_ui.showMessage(QStringLiteral("The folder is still being read: apply once every ROM "
                                        "is read, or cancel the reading first."));
        return;
    }
    std::vector<CheckRow> chosen;
    for (const QModelIndex &index : tblRows->selectionModel()->selectedRows())
        chosen.push_back(m_model.rows()[std::size_t(m_proxy->mapToSource(index).row())]);
    applyRows(chosen, false);
}

void frmCheck::applyRows(const std::vector<CheckRow> &chosen, bool judgedAgain)
{
    const ApplyPlan plan = applyPlan(chosen);
    if (plan.empty()) {
        m_ui.showMessage(QStringLiteral("None of the selected games has a suggestion to apply."));
        return;
    }
    QStringList games;
    for (const SuggestedSection &section : plan.sections)
        games << section.shown;
    for (const SuggestedOverride &game : plan.overrides)
        games << game.shown;
    for (const NewSaveFile &file : plan.saveFiles)
        games << file.shown;
    QStringList changes;
    if (!plan.sections.empty())
        changes << QStringLiteral("write %1 section%2 to the settings file %3")
                       .arg(plan.sections.size())
                       .arg(plan.sections.size() == 1 ? QString() : QStringLiteral("s"))
                       .arg(native(m_settingsPath));
    if (!plan.overrides.empty())
        changes << QStringLiteral("write %1 override%2 to mGBA's file %3")
                       .arg(plan.overrides.size())
                       .arg(plan.overrides.size() == 1 ? QString() : QStringLiteral("s"))
                       .arg(native(m_mgbaPath));
    if (!plan.saveFiles.empty())
        changes << QStringLiteral("make %1 empty 128K save file%2")
                       .arg(plan.saveFiles.size())
                       .arg(plan.saveFiles.size() == 1 ? QString() : QStringLiteral("s"));
    QString question;
    if (judgedAgain)
        question = QStringLiteral("The settings file changed since the games were checked; they "
                                  "were judged again from it.\n\n");
    QString what = changes.join(QStringLiteral(" and "));
    what[0] = what[0].toUpper();
    question += QStringLiteral("%1?\n\n%2").arg(what, games.join(QLatin1Char('\n')));
    if (!plan.sections.empty())
        question += QStringLiteral("\n\nThe settings file as it is now is kept as %1.")
                        .arg(native(beforeApplyPath(m_settingsPath)));
    if (!plan.overrides.empty())
        question += QStringLiteral("\n\nmGBA's file is written after the settings file, and "
                                   "\"Undo the last apply\" leaves it as written.");
    if (!m_ui.askYesNo(question))
        return;

    bool settingsWritten = false;
    if (!plan.sections.empty()) {
        std::vector<SectionWrite> writes;
        for (const SuggestedSection &section : plan.sections)
            writes.push_back({section.gameCode, section.settings});
        ApplyResult result = applySections({m_settingsPath, m_judgedBytes}, writes);
        switch (result.outcome) {
        case ApplyResult::Outcome::Written:
            settingsWritten = true;
            m_applied = std::move(result.applied);
            cmdUndo->setEnabled(true);
            if (result.failure)
                m_ui.showMessage(result.failure->message());
            break;
        case ApplyResult::Outcome::Unchanged:
            if (plan.saveFiles.empty() && plan.overrides.empty()) {
                m_ui.showMessage(QStringLiteral("The selected games' sections are already what "
                                                "their ROMs need; the settings file was not "
                                                "written."));
                return;
            }
            break;
        case ApplyResult::Outcome::Failed:
            m_ui.showMessage(result.failure->message());
            return;
        case ApplyResult::Outcome::Changed: {
            if (judgedAgain || !judgeAgain()) {
                if (judgedAgain)
                    m_ui.showMessage(QStringLiteral("The settings file %1 changed again; nothing "
                                                    "was written.")
                                         .arg(native(m_settingsPath)));
                return;
            }
            // The same games, as judged now.
            std::set<QString> paths;
            for (const CheckRow &row : chosen)
                paths.insert(row.path);
            std::vector<CheckRow> again;
            for (const CheckRow &row : m_model.rows()) {
                if (paths.count(row.path))
                    again.push_back(row);
            }
            applyRows(again, true);
            return;
        }
        }
    }
    if (!plan.overrides.empty()) {
        if (const auto failure = writeOverrides(m_mgbaPath, plan.overrides)) {
            QString message =
                settingsWritten ? mgbaFileNotWritten(m_settingsPath, *failure) : failure->message();
            message[0] = message[0].toUpper();
            m_ui.showMessage(message);
        }
    }
    if (!plan.saveFiles.empty()) {
        const SaveFilesMade made = makeSaveFiles(plan.saveFiles);
        QStringList failures;
        for (const Failure &failure : made.failures)
            failures << failure.message();
        if (!failures.isEmpty())
            m_ui.showMessage(failures.join(QLatin1Char('\n')));
        lookAgainAtSaveFiles(m_roms);
    }
    settingsFileWritten();
}

void frmCheck::settingsFileWritten()
{
    judgeAgain();
    m_main.settingsFileChanged();
}

void frmCheck::undoLastApply()
{
    if (!m_applied)
        return;
    if (!canUndo(*m_applied)) {
        m_ui.showMessage(QStringLiteral("The settings file %1 has changed since the last apply, "
                                        "so undoing it would lose those changes. Nothing was "
                                        "changed.")
                             .arg(native(m_settingsPath)));
        return;
    }
    if (const auto failure = undoApply(*m_applied)) {
        m_ui.showMessage(failure->message());
        return;
    }
    m_applied.reset();
    cmdUndo->setEnabled(false);
    settingsFileWritten();
}

} // namespace tamsel
